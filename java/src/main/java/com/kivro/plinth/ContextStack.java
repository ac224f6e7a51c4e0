package com.kivro.plinth;

import com.kivro.plinth.functions.PluginFunction;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The contexts of the FileMaker calls now in progress: one stack per calling thread, innermost
 * on top. A server calls from several threads at once, so a thread's stack holds more than one
 * context only when that thread re-enters the plug-in. A thread that is not calling (a plug-in
 * thread, the toolkit's thread) sees the latest call of any thread.
 */
final class ContextStack {
    private static final Logger log = Logger.getLogger(ContextStack.class.getName());

    private final Map<Thread, Deque<PluginContext>> stacks = new HashMap<>();
    // Every context in progress, in the order the calls started.
    private final Deque<PluginContext> started = new ArrayDeque<>();
    private Throwable lastOperationStackTrace;

    synchronized void push(PluginContext context) {
        Deque<PluginContext> own = stacks.computeIfAbsent(Thread.currentThread(), thread -> new ArrayDeque<>());
        if (!own.isEmpty()) {
            List<PluginFunction> previous = new ArrayList<>();
            for (PluginContext each : own) {
                previous.add(each.getWhichFunction());
            }
            log.warning("pushContext called with function (" + context.getWhichFunction() + ") when this thread's"
                    + " stack size is " + own.size() + "; this either means it was called re-entrantly, an idle"
                    + " handler was called without waiting for a return from a previous call, or pop was not called"
                    + " from last invocation. Current thread: " + Thread.currentThread() + "\nPrevious calls: "
                    + previous);
            if (log.isLoggable(Level.FINE) && lastOperationStackTrace != null) {
                log.log(Level.FINE, "Here is the first operation on the context stack", lastOperationStackTrace);
            }
        } else if (log.isLoggable(Level.FINE)) {
            lastOperationStackTrace = new Throwable(
                    "First item on context queue is plugin function: " + context.getWhichFunction());
        }
        own.push(context);
        started.addLast(context);
        notifyAll();
    }

    /** Ends this thread's innermost call; another thread's calls are never touched. */
    synchronized void pop() {
        Thread thread = Thread.currentThread();
        Deque<PluginContext> own = stacks.get(thread);
        PluginContext popped = own == null ? null : own.poll();
        if (popped == null) {
            log.warning("popContext was called with an empty currentContextStack. Current thread: " + thread);
            return;
        }
        if (own.isEmpty()) {
            stacks.remove(thread);
        }
        started.removeLastOccurrence(popped);
        if (popped.getWhichFunction() != null && log.isLoggable(Level.FINE)) {
            log.fine("Popped context for function " + popped.getWhichFunction());
        }
    }

    /** The innermost context of this thread, else the latest call's; waits while none is in progress. */
    synchronized PluginContext awaitCurrent() {
        try {
            while (started.isEmpty()) {
                wait();
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            log.warning("Plugin was interrupted while waiting for context; returning null");
            return null;
        }
        return peek();
    }

    /** The innermost context of this thread, else the latest call's, or null when none is in progress. */
    synchronized PluginContext peek() {
        Deque<PluginContext> own = stacks.get(Thread.currentThread());
        if (own != null && !own.isEmpty()) {
            return own.peek();
        }
        return started.peekLast();
    }

    /** Whether this thread has no call in progress. */
    synchronized boolean isEmptyOnThisThread() {
        return !stacks.containsKey(Thread.currentThread());
    }

    /** Calls in progress on all threads. */
    synchronized int size() {
        return started.size();
    }
}
