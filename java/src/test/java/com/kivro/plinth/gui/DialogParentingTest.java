package com.kivro.plinth.gui;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/** One wrapping frame per FileMaker window, reused, made the dialogs' parent, and disposed. */
class DialogParentingTest {
    private final List<String> events = new ArrayList<>();
    private final DialogParenting<String> parenting = new DialogParenting<>(new DialogParenting.FrameFactory<>() {
        @Override
        public String wrap(long windowRef) {
            events.add("wrap " + windowRef);
            return "frame of " + windowRef;
        }

        @Override
        public void makeDefaultParent(String frame) {
            events.add("parent " + frame);
        }

        @Override
        public void dispose(String frame) {
            events.add("dispose " + frame);
        }
    }, new FakeWindows());

    @Test
    void callsFromTheSameWindowReuseOneFrame() {
        parenting.setRootFrameParent(42);
        parenting.setRootFrameParent(42);
        parenting.setRootFrameParent(43);
        parenting.setRootFrameParent(42);
        assertEquals(List.of("wrap 42", "parent frame of 42", "wrap 43", "parent frame of 43", "parent frame of 42"),
                events);
        assertEquals(2, parenting.cachedFrames());
        assertEquals("frame of 42", parenting.embeddedFrame());
    }

    @Test
    void finishingDisposesTheCurrentFrameAndForgetsTheWindow() {
        parenting.setRootFrameParent(42);
        parenting.finishedRootFrame();
        assertEquals(List.of("wrap 42", "parent frame of 42", "dispose frame of 42", "parent null"), events);
        assertNull(parenting.embeddedFrame());
        assertEquals(0, parenting.frontWindowRef());
        assertEquals(0, parenting.cachedFrames());
        parenting.setRootFrameParent(42);
        assertEquals("wrap 42", events.get(4));
    }

    @Test
    void aWindowThatCannotBeWrappedLeavesNoFrame() {
        DialogParenting<String> none = new DialogParenting<>(new DialogParenting.FrameFactory<>() {
            @Override
            public String wrap(long windowRef) {
                return null;
            }

            @Override
            public void makeDefaultParent(String frame) {
            }

            @Override
            public void dispose(String frame) {
                throw new AssertionError("nothing to dispose");
            }
        }, new FakeWindows());
        none.setRootFrameParent(42);
        assertNull(none.embeddedFrame());
        assertEquals(42, none.frontWindowRef());
        none.finishedRootFrame();
    }
}
