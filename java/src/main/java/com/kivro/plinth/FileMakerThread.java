package com.kivro.plinth;

/**
 * FileMaker's threads as the plug-in sees them: the calls in progress on each and the work
 * other threads queue for the next one.
 */
final class FileMakerThread {
    private final ContextStack contexts = new ContextStack();
    private final OperationQueue queue = new OperationQueue();

    /** Pushes the context, then runs the work other threads queued for FileMaker's thread. */
    void push(PluginContext context) {
        contexts.push(context);
        queue.runAll(context);
    }

    void pop() {
        contexts.pop();
    }

    /** The context of the innermost call; waits while FileMaker is not calling us. */
    PluginContext awaitCurrent() {
        return contexts.awaitCurrent();
    }

    /** The innermost call's context, or null when FileMaker is not calling us. */
    PluginContext peek() {
        return contexts.peek();
    }

    int depth() {
        return contexts.size();
    }

    /**
     * Runs the task when this thread has no call in progress any more (its outermost call
     * ended), without a call starting meanwhile. Other threads' calls go on: what the task
     * frees is this thread's.
     */
    void whenIdle(Runnable task) {
        synchronized (contexts) {
            if (contexts.isEmptyOnThisThread()) {
                task.run();
            }
        }
    }

    /**
     * Runs the operation on FileMaker's thread: at once when called there, otherwise at the
     * start of the next FileMaker call, and waits until it has run. The operation is queued
     * straight away rather than after waiting for a call, so the next call is sure to run it.
     */
    void execute(FileMakerOperation operation) throws Exception {
        PluginContext context = contexts.peek();
        if (context != null && Thread.currentThread() == context.getFilemakerThread()) {
            operation.run(context);
            return;
        }
        queue.addAndWait(operation);
    }

    /** Like {@link #execute} but from another thread returns at once. */
    void enqueue(FileMakerOperation operation) {
        PluginContext context = contexts.peek();
        if (context != null && Thread.currentThread() == context.getFilemakerThread()) {
            try {
                operation.run(context);
            } catch (RuntimeException e) {
                throw e;
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
            return;
        }
        queue.add(operation);
    }

    int pending() {
        return queue.size();
    }
}
