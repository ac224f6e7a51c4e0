package com.kivro.regex;

import com.kivro.plinth.FeedbackException;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Future;
import java.util.concurrent.SynchronousQueue;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.logging.Logger;

/**
 * Runs the matching of one pattern call away from FileMaker's thread: on a worker thread with
 * a large stack, since the JDK's matcher recurses once or more per character for repeated
 * groups, and within a time bound, since a pattern with nested repetition can take time that
 * doubles with every character. FileMaker values are never touched on the worker: the work
 * gets a plain text and gives back plain results.
 */
final class PatternRunner {
    private static final Logger log = Logger.getLogger(PatternRunner.class.getName());

    /** How long one pattern call may match, unless the framework properties file says otherwise. */
    static final int DEFAULT_TIME_LIMIT_SECONDS = 5;
    /** A day: longer bounds are cut to it, so the deadline cannot overflow. */
    private static final int LONGEST_LIMIT_SECONDS = 86_400;
    /** The framework property that changes the bound, in whole seconds. */
    static final String TIME_LIMIT_PROPERTY = "com.kivro.quillet.patternTimeLimitSeconds";

    /**
     * Stack reserved for each worker. Only the pages a match really uses are committed; a
     * 32-bit VM has too little address space for a gigabyte.
     */
    private static final long STACK_BYTES = "32".equals(System.getProperty("sun.arch.data.model"))
            ? 256L << 20 : 1L << 30;
    /**
     * Texts up to this length are matched on the caller's thread first, which spares the hand-over
     * to a worker on ordinary calls; the deadline holds there too, and a match that still runs
     * out of the caller's stack is done again on a worker.
     */
    static final int INLINE_LENGTH = 256;
    /** How long the caller waits past the bound for a worker to notice it, before giving up on it. */
    private static final long GRACE_MILLIS = 2000;

    /** Idle workers end after a minute; a worker abandoned past its bound is replaced. */
    private static final ExecutorService WORKERS = new ThreadPoolExecutor(0, Integer.MAX_VALUE, 60, TimeUnit.SECONDS,
            new SynchronousQueue<>(), task -> {
                Thread worker = new Thread(null, task, "Quillet pattern matching", STACK_BYTES);
                worker.setDaemon(true);
                return worker;
            });

    private PatternRunner() {
    }

    /** Work on the bounded text; it may fail with a message for the user. */
    interface Work<T> {
        T apply(DeadlineText text) throws FeedbackException;
    }

    /** Applies {@code work} to {@code text} on a worker within the time bound. */
    static <T> T run(String text, Work<T> work) throws FeedbackException {
        int seconds = timeLimitSeconds();
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(seconds);
        if (text.length() <= INLINE_LENGTH) {
            DeadlineText inline = new DeadlineText(text, deadline);
            try {
                T value = work.apply(inline);
                inline.checkTime();
                return value;
            } catch (DeadlineText.TimeUp e) {
                throw tooLong(seconds);
            } catch (StackOverflowError e) {
                log.fine("Matching ran out of the caller's stack; trying again on a worker");
            }
        }
        DeadlineText bounded = new DeadlineText(text, deadline);
        Future<T> result = WORKERS.submit(() -> {
            T value = work.apply(bounded);
            bounded.checkTime();
            return value;
        });
        try {
            return result.get(TimeUnit.SECONDS.toMillis(seconds) + GRACE_MILLIS, TimeUnit.MILLISECONDS);
        } catch (TimeoutException e) {
            result.cancel(true);
            throw tooLong(seconds);
        } catch (InterruptedException e) {
            result.cancel(true);
            Thread.currentThread().interrupt();
            throw new FeedbackException("The pattern was stopped: the call was interrupted");
        } catch (ExecutionException e) {
            Throwable cause = e.getCause();
            if (cause instanceof FeedbackException) {
                throw (FeedbackException) cause;
            }
            if (cause instanceof DeadlineText.TimeUp) {
                throw tooLong(seconds);
            }
            if (cause instanceof StackOverflowError) {
                throw new FeedbackException("The pattern could not be matched: the text (" + text.length()
                        + " characters) is too long for this pattern, and matching ran out of stack space. A "
                        + "repeated group such as (a|b)* needs stack for every character; a character class "
                        + "such as [ab]* does not, or match shorter pieces of the text.");
            }
            if (cause instanceof RuntimeException) {
                throw (RuntimeException) cause;
            }
            if (cause instanceof Error) {
                throw (Error) cause;
            }
            throw new IllegalStateException(cause);
        }
    }

    private static FeedbackException tooLong(int seconds) {
        return new FeedbackException("The pattern took too long: matching was stopped after " + seconds + " second"
                + (seconds == 1 ? "" : "s") + ". Nested repetition such as (a+)+ makes the time double with "
                + "every character that does not lead to a match; write the pattern without it (a+ instead of "
                + "(a+)+). The bound is " + TIME_LIMIT_PROPERTY + " in the framework properties file.");
    }

    /** The bound in whole seconds; a value that is not a positive whole number keeps the default. */
    static int timeLimitSeconds() {
        String value = System.getProperty(TIME_LIMIT_PROPERTY);
        if (value == null) {
            return DEFAULT_TIME_LIMIT_SECONDS;
        }
        try {
            int seconds = Integer.parseInt(value.trim());
            if (seconds > 0) {
                return Math.min(seconds, LONGEST_LIMIT_SECONDS);
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        log.warning("Ignoring " + TIME_LIMIT_PROPERTY + "=" + value + ": expected a whole number of seconds above 0; "
                + "using " + DEFAULT_TIME_LIMIT_SECONDS);
        return DEFAULT_TIME_LIMIT_SECONDS;
    }
}
