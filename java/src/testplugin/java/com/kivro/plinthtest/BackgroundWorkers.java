package com.kivro.plinthtest;

import com.kivro.plinth.PluginBridge;
import com.kivro.plinth.types.FMText;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;

/**
 * Plug-in code on background threads under load: each worker makes FileMaker values on its own
 * thread and asks for work on FileMaker's thread, some of it queued without waiting and some
 * waited for, and hands over to a fresh thread every few hundred rounds, so threads end while
 * FileMaker's thread keeps calling. The counts say whether anything was lost.
 */
final class BackgroundWorkers {
    private static final int ROUNDS_PER_THREAD = 300;
    /** Queued operations a worker lets wait before it waits for one of its own. */
    private static final int MOST_WAITING = 200;

    private final PluginBridge bridge;
    private final AtomicBoolean running = new AtomicBoolean(true);
    private final AtomicLong valuesMade = new AtomicLong();
    private final AtomicLong queued = new AtomicLong();
    private final AtomicLong ran = new AtomicLong();
    private final AtomicLong threadsEnded = new AtomicLong();
    private final List<String> failures = new ArrayList<>();
    private final List<Thread> workers = new ArrayList<>();

    BackgroundWorkers(PluginBridge bridge, int count) {
        this.bridge = bridge;
        for (int i = 0; i < count; i++) {
            startWorker(i);
        }
    }

    private synchronized void startWorker(int index) {
        if (!running.get()) {
            return;
        }
        Thread thread = new Thread(() -> work(index), "PlinthTest worker " + index);
        thread.setDaemon(true);
        workers.add(thread);
        thread.start();
    }

    private void work(int index) {
        try {
            for (int round = 0; round < ROUNDS_PER_THREAD && running.get(); round++) {
                FMText made = new FMText("made on " + Thread.currentThread().getName() + " round " + round);
                made.getCToken(); // a FileMaker text owned by this thread
                valuesMade.incrementAndGet();
                queued.incrementAndGet();
                if (bridge.pendingOperations() < MOST_WAITING) {
                    bridge.queueFileMakerOperation(context -> ran.incrementAndGet());
                } else {
                    bridge.executeFileMakerOperation(context -> {
                        context.evaluateExpression("1+1");
                        ran.incrementAndGet();
                    });
                }
            }
        } catch (Exception | Error e) {
            synchronized (failures) {
                failures.add(Thread.currentThread().getName() + ": " + e);
            }
        } finally {
            threadsEnded.incrementAndGet();
        }
        startWorker(index);
    }

    /** Stops the workers; those waiting for FileMaker's thread finish at the next calls. */
    void stop() {
        running.set(false);
    }

    /** Whether every worker thread has ended. */
    synchronized boolean ended() {
        return workers.stream().noneMatch(Thread::isAlive);
    }

    String report() {
        synchronized (failures) {
            return "made " + valuesMade.get() + " queued " + queued.get() + " ran " + ran.get() + " threads "
                    + threadsEnded.get() + " pending " + bridge.pendingOperations() + " failures " + failures;
        }
    }
}
