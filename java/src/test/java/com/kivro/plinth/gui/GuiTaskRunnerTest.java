package com.kivro.plinth.gui;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.testing.LogCapture;
import java.awt.EventQueue;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.logging.Level;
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
        // The task may stop the loop before FileMaker's thread has entered it.
        assertEquals(List.of("disable 42", "enable 42", "front 42"),
                windows.calls.stream().filter(call -> !call.endsWith(" loop")).toList());
        assertTrue(windows.calls.subList(1, 3).containsAll(List.of("start loop", "stop loop")), windows.calls::toString);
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
        runner.runTask(() -> waitUntil(() -> loopsStarted() >= 2), true, 42);
        assertEquals(2, loopsStarted());
        assertTrue(windows.enabled);
    }

    @Test
    void aTaskThatDoesNotFinishIsWaitedForWithAWarningAfterEverySlice() throws Exception {
        GuiTaskRunner patient = new GuiTaskRunner(windows, parents::add, () -> { }, 20);
        String warning = "WARNING We have been waiting 20 milliseconds; may be deadlocked. This can be caused if "
                + "startEventLoop() exits prematurely and stops pumping events. Will continue to wait, but this "
                + "will probably not release.";
        AtomicBoolean finished = new AtomicBoolean();
        Object lock = new Object();
        try (LogCapture log = new LogCapture(GuiTaskRunner.class.getName())) {
            // The task finishes only after the waiting thread has warned twice.
            Thread task = new Thread(() -> {
                try {
                    waitUntil(() -> log.lines().stream().filter(warning::equals).count() >= 2);
                } finally {
                    synchronized (lock) {
                        finished.set(true);
                        lock.notifyAll();
                    }
                }
            });
            task.start();
            patient.awaitFinished(finished, lock);
            task.join();
            assertTrue(log.lines().stream().filter(warning::equals).count() >= 2, log.lines()::toString);
            assertTrue(log.has(Level.FINE, "isTaskFinished AtomicBoolean flag is set to true; returning from runTask()"));
        }
        assertEquals(5000, GuiTaskRunner.DEADLOCK_WARNING_MS);
    }

    /** Waits for a condition another thread brings about; a minute without it fails the test. */
    private static void waitUntil(java.util.function.BooleanSupplier condition) {
        long end = System.nanoTime() + java.util.concurrent.TimeUnit.MINUTES.toNanos(1);
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > end) {
                throw new AssertionError("the condition never came about");
            }
            Thread.onSpinWait();
        }
    }

    private long loopsStarted() {
        synchronized (windows) {
            return windows.calls.stream().filter("start loop"::equals).count();
        }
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
                waitUntil(innerRan::get);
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
