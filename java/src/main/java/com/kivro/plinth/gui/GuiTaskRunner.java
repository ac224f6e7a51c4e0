package com.kivro.plinth.gui;

import java.awt.Toolkit;
import java.awt.event.InvocationEvent;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.LongConsumer;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Runs tasks for FileMaker's thread. A GUI task runs on the toolkit's event thread while
 * FileMaker's thread pumps native window messages, so FileMaker's windows keep repainting and
 * our dialogs can be modal to FileMaker's window, which stays disabled meanwhile.
 */
public final class GuiTaskRunner {
    static final long DEADLOCK_WARNING_MS = 5000;
    private static final Logger log = Logger.getLogger(GuiTaskRunner.class.getName());

    /** Native loops now running on FileMaker's thread for GUI tasks. */
    private final AtomicInteger eventLoopDepth = new AtomicInteger();
    private final WindowNatives windows;
    /** Makes the window the parent of dialogs; runs on the event thread. */
    private final LongConsumer rootFrameParent;
    private final Runnable initAwt;
    private final long waitSliceMs;

    public GuiTaskRunner(WindowNatives windows, LongConsumer rootFrameParent, Runnable initAwt) {
        this(windows, rootFrameParent, initAwt, DEADLOCK_WARNING_MS);
    }

    GuiTaskRunner(WindowNatives windows, LongConsumer rootFrameParent, Runnable initAwt, long waitSliceMs) {
        this.windows = windows;
        this.rootFrameParent = rootFrameParent;
        this.initAwt = initAwt;
        this.waitSliceMs = waitSliceMs;
    }

    public int eventLoopDepth() {
        return eventLoopDepth.get();
    }

    /**
     * Without the GUI flag the task runs here. With it, throws what the toolkit recorded while
     * running it; failures of the task itself are logged and swallowed.
     */
    public void runTask(Runnable task, boolean spawnEventLoop, long currentWindowRef) throws Exception {
        if (!spawnEventLoop) {
            task.run();
            return;
        }
        AtomicBoolean finished = new AtomicBoolean(false);
        try {
            windows.enableWindow(currentWindowRef, false);
            if (log.isLoggable(Level.FINE)) {
                log.fine("Disabled window " + windows.describe(currentWindowRef));
            }
            initAwt.run();
            int depth = eventLoopDepth.incrementAndGet();
            log.fine("eventLoopDepth was incremented to " + depth + "; Triggering main startEventLoop() for Runnable: "
                    + task);
            Object lock = new Object();
            InvocationEvent event = new InvocationEvent(this, wrap(task, finished, currentWindowRef), lock, true);
            log.fine("Posting plugin task to system event queue: " + task);
            try {
                Toolkit.getDefaultToolkit().getSystemEventQueue().postEvent(event);
            } catch (RuntimeException | Error e) {
                // No loop will run for this task: its depth must not stay counted.
                eventLoopDepth.decrementAndGet();
                throw e;
            }
            runLoops(finished);
            depth = eventLoopDepth.get();
            if (depth > 0) {
                log.fine("Main event loop finished; current eventLoopDepth is " + depth
                        + "; decrementing eventLoopDepth. Main thread task: " + task);
                depth = eventLoopDepth.decrementAndGet();
            }
            log.fine("<< FINISHED ALL EVENT LOOPS for " + task + "; eventLoopDepth is " + depth + " >>");
            awaitFinished(finished, lock);
            Throwable recorded = event.getThrowable();
            if (recorded instanceof Exception) {
                throw (Exception) recorded;
            }
            if (recorded instanceof Error) {
                throw (Error) recorded;
            }
        } finally {
            windows.enableWindow(currentWindowRef, true);
            windows.setForegroundWindow(currentWindowRef);
            if (log.isLoggable(Level.FINE)) {
                log.fine("Enabled and set foreground window " + windows.describe(currentWindowRef));
            }
        }
    }

    /** The loop ends when the task stops it; one that ends early is entered again. */
    private void runLoops(AtomicBoolean finished) {
        while (true) {
            log.fine("-> Starting event loop from Thread (" + Thread.currentThread().getName() + ")...");
            try {
                windows.startEventLoop(0);
            } catch (Error e) {
                log.log(Level.WARNING, "Error occurred while starting run loop", e);
                throw e;
            } catch (RuntimeException e) {
                log.log(Level.WARNING, "RuntimeException occurred while starting run loop", e);
                throw e;
            }
            log.fine("event loop has finished");
            if (finished.get() || eventLoopDepth.get() > 1) {
                return;
            }
            log.info("*** Event loop finished before isTaskFinished flag was set; re-entering event loop");
        }
    }

    /** Waits for the task's flag, warning after every slice that passes without it. */
    void awaitFinished(AtomicBoolean finished, Object lock) throws InterruptedException {
        synchronized (lock) {
            while (!finished.get()) {
                lock.wait(waitSliceMs);
                if (!finished.get()) {
                    log.warning("We have been waiting " + waitSliceMs + " milliseconds; may be deadlocked. This can be "
                            + "caused if startEventLoop() exits prematurely and stops pumping events. Will continue "
                            + "to wait, but this will probably not release.");
                }
            }
        }
        log.fine("isTaskFinished AtomicBoolean flag is set to true; returning from runTask()");
    }

    private Runnable wrap(Runnable task, AtomicBoolean finished, long currentWindowRef) {
        return () -> {
            try {
                int depth = eventLoopDepth.get();
                if (depth == 1) {
                    rootFrameParent.accept(currentWindowRef);
                } else {
                    log.fine("Don't create root frame parent, because eventLoopDepth is " + depth);
                }
                log.fine("task.run start: " + task);
                task.run();
                log.fine("task.run stop: " + task);
            } catch (ThreadDeath death) {
                throw death;
            } catch (Throwable t) {
                log.log(Level.SEVERE, "Error while running GUI task: " + task, t);
            } finally {
                log.fine("guiTask finished processing: " + task);
                finished.set(true);
                log.fine("<- Stopping event loop from Thread (" + Thread.currentThread().getName() + ")...");
                windows.stopEventLoop(0);
                log.fine("Event loop is now stopped");
            }
        };
    }
}
