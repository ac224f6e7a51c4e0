package com.kivro.plinth;

import com.kivro.plinth.functions.PluginFunction;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The contexts of the FileMaker calls now in progress, innermost on top. More than one only
 * during re-entrant calls. The monitor of this object is the bridge's invocation lock.
 */
final class ContextStack {
    private static final Logger log = Logger.getLogger(ContextStack.class.getName());

    private final Deque<PluginContext> contexts = new ArrayDeque<>();
    private Throwable lastOperationStackTrace;

    synchronized void push(PluginContext context) {
        if (!contexts.isEmpty()) {
            List<PluginFunction> previous = new ArrayList<>();
            for (PluginContext each : contexts) {
                previous.add(each.getWhichFunction());
            }
            log.warning("pushContext called with function (" + context.getWhichFunction() + ") when stack size is "
                    + contexts.size() + "; this either means it was called re-entrantly, an idle handler was called"
                    + " without waiting for a return from a previous call, or pop was not called from last invocation."
                    + " Current thread: " + Thread.currentThread() + "\nPrevious calls: " + previous);
            if (log.isLoggable(Level.FINE) && lastOperationStackTrace != null) {
                log.log(Level.FINE, "Here is the first operation on the context stack", lastOperationStackTrace);
            }
        } else if (log.isLoggable(Level.FINE)) {
            lastOperationStackTrace = new Throwable(
                    "First item on context queue is plugin function: " + context.getWhichFunction());
        }
        contexts.push(context);
        notifyAll();
    }

    synchronized void pop() {
        PluginContext popped = contexts.poll();
        if (popped == null) {
            log.warning("popContext was called with an empty currentContextStack. Current thread: "
                    + Thread.currentThread());
            return;
        }
        if (popped.getWhichFunction() != null && log.isLoggable(Level.FINE)) {
            log.fine("Popped context for function " + popped.getWhichFunction());
        }
    }

    /** The innermost context; waits until FileMaker calls when none is in progress. */
    synchronized PluginContext awaitCurrent() {
        try {
            while (contexts.isEmpty()) {
                wait();
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            log.warning("Plugin was interrupted while waiting for context; returning null");
            return null;
        }
        return contexts.peek();
    }

    /** The innermost context, or null when no call is in progress. */
    synchronized PluginContext peek() {
        return contexts.peek();
    }

    synchronized boolean isEmpty() {
        return contexts.isEmpty();
    }

    synchronized int size() {
        return contexts.size();
    }
}
