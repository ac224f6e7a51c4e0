package com.kivro.plinth;

import java.util.ArrayList;
import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Work other threads want done on FileMaker's thread. FileMaker's thread drains it at the
 * start of every call, in queue order, with that call's context.
 */
final class OperationQueue {
    private static final Logger log = Logger.getLogger(OperationQueue.class.getName());

    private static final class Entry {
        final FileMakerOperation operation;
        boolean finished;

        Entry(FileMakerOperation operation) {
            this.operation = operation;
        }
    }

    private final List<Entry> operationQueue = new ArrayList<>();

    void add(FileMakerOperation operation) {
        synchronized (this) {
            operationQueue.add(new Entry(operation));
        }
    }

    /**
     * Queues the operation and waits until a FileMaker call has run it, so the caller sees
     * its effects when it resumes.
     */
    void addAndWait(FileMakerOperation operation) throws InterruptedException {
        Entry entry = new Entry(operation);
        synchronized (this) {
            operationQueue.add(entry);
            while (!entry.finished) {
                wait();
            }
        }
    }

    /** Runs everything queued so far on the calling thread; one failure does not stop the rest. */
    void runAll(PluginContext context) {
        List<Entry> taken;
        synchronized (this) {
            if (operationQueue.isEmpty()) {
                return;
            }
            taken = new ArrayList<>(operationQueue);
            operationQueue.clear();
        }
        try {
            for (Entry entry : taken) {
                try {
                    entry.operation.run(context);
                } catch (ThreadDeath death) {
                    throw death;
                } catch (Throwable failure) {
                    log.log(Level.SEVERE, "Unexpected error while calling queued FileMakerOperation", failure);
                }
            }
        } finally {
            synchronized (this) {
                for (Entry entry : taken) {
                    entry.finished = true;
                }
                notifyAll();
            }
        }
    }

    synchronized int size() {
        return operationQueue.size();
    }
}
