package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.EventQueue;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.jupiter.api.Test;

/** GUI tasks on the toolkit's event thread while the calling thread sits in the event loop. */
class GuiTaskRunnerTest {
    private final FakeWindows windows = new FakeWindows();
    private final List<Long> parents = new ArrayList<>();
    private final GuiTaskRunner runner = new GuiTaskRunner(windows, parents::add, () -> { });

    @Test
    void taskRunsOnTheEventThreadWithFileMakersWindowDisabledUntilItEnds() throws Exception {
        AtomicBoolean onEventThread = new AtomicBoolean();
        AtomicBoolean disabledMeanwhile = new AtomicBoolean();
        runner.runTask(() -> {
            onEventThread.set(EventQueue.isDispatchThread());
            disabledMeanwhile.set(!windows.enabled);
        }, true, 42);
        assertTrue(onEventThread.get());
        assertTrue(disabledMeanwhile.get());
        assertEquals(List.of("disable 42", "start loop", "stop loop", "enable 42", "front 42"), windows.calls);
        assertEquals(List.of(42L), parents);
        assertEquals(0, runner.eventLoopDepth());
    }

    @Test
    void aThrowingTaskStillReenablesTheWindowAndReturnsNormally() throws Exception {
        runner.runTask(() -> {
            throw new IllegalStateException("dialog failed");
        }, true, 42);
        assertTrue(windows.enabled);
        assertEquals(42, windows.foreground);
        assertEquals(0, runner.eventLoopDepth());
    }

    @Test
    void aLoopThatEndsBeforeTheTaskIsEnteredAgain() throws Exception {
        windows.loopsEndingEarly = 1;
        // The task ends only once the loop has been entered a second time.
        runner.runTask(() -> {
            while (loopsStarted() < 2) {
                Thread.onSpinWait();
            }
        }, true, 42);
        assertEquals(2, loopsStarted());
        assertTrue(windows.enabled);
    }

    private long loopsStarted() {
        synchronized (windows) {
            return windows.calls.stream().filter("start loop"::equals).count();
        }
    }

    @Test
    void aTaskStillWaitingAfterItsLoopEndedIsWaitedForWithAWarningEachSlice() throws Exception {
        GuiTaskRunner runner = new GuiTaskRunner(windows, parents::add, () -> { }, 20);
        List<String> warnings = new java.util.concurrent.CopyOnWriteArrayList<>();
        java.util.logging.Handler handler = new java.util.logging.Handler() {
            @Override
            public void publish(java.util.logging.LogRecord record) {
                if (record.getLevel() == java.util.logging.Level.WARNING) {
                    warnings.add(record.getMessage());
                }
            }

            @Override
            public void flush() {
            }

            @Override
            public void close() {
            }
        };
        java.util.logging.Logger logger = java.util.logging.Logger.getLogger(GuiTaskRunner.class.getName());
        logger.addHandler(handler);
        try {
            Thread[] nested = new Thread[1];
            // A nested call whose loop ends at once is not entered again (the depth is 2): it can
            // only wait for its task, which runs when the outer task lets the event thread go.
            runner.runTask(() -> {
                windows.loopsEndingEarly = 1;
                nested[0] = new Thread(() -> {
                    try {
                        runner.runTask(() -> { }, true, 43);
                    } catch (Exception e) {
                        throw new IllegalStateException(e);
                    }
                });
                nested[0].start();
                while (warnings.size() < 2) {
                    Thread.onSpinWait();
                }
            }, true, 42);
            nested[0].join();
        } finally {
            logger.removeHandler(handler);
        }
        assertTrue(warnings.get(0).startsWith("We have been waiting 20 milliseconds; may be deadlocked."),
                warnings.get(0));
        assertEquals(0, runner.eventLoopDepth());
    }

    @Test
    void withoutTheGuiFlagTheTaskRunsHereAndLeavesTheWindowAlone() throws Exception {
        Thread[] ranOn = new Thread[1];
        runner.runTask(() -> ranOn[0] = Thread.currentThread(), false, 42);
        assertEquals(Thread.currentThread(), ranOn[0]);
        assertTrue(windows.calls.isEmpty());
    }

    @Test
    void aNestedGuiCallRunsItsOwnLoopAndDoesNotReparentDialogs() throws Exception {
        AtomicBoolean innerRan = new AtomicBoolean();
        int[] depthInside = new int[1];
        // The outer task makes FileMaker call again: that call arrives on another thread here
        // (FileMaker's thread is in the loop), and the outer task waits for it.
        Thread[] reentrant = new Thread[1];
        runner.runTask(() -> {
            reentrant[0] = new Thread(() -> {
                try {
                    runner.runTask(() -> {
                        depthInside[0] = runner.eventLoopDepth();
                        innerRan.set(true);
                    }, true, 43);
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            });
            reentrant[0].start();
            // A modal dialog would pump events here; a secondary loop does the same.
            java.awt.SecondaryLoop pump = java.awt.Toolkit.getDefaultToolkit().getSystemEventQueue()
                    .createSecondaryLoop();
            new Thread(() -> {
                while (!innerRan.get()) {
                    Thread.onSpinWait();
                }
                pump.exit();
            }).start();
            pump.enter();
        }, true, 42);
        reentrant[0].join();
        assertTrue(innerRan.get());
        assertEquals(2, depthInside[0]);
        assertEquals(List.of(42L), parents);
        assertEquals(0, runner.eventLoopDepth());
        assertTrue(windows.enabled);
    }
}
