package com.kivro.plinth.inputs;

import java.io.IOException;
import java.net.HttpURLConnection;
import java.net.SocketTimeoutException;
import java.net.URLConnection;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;

/**
 * One limit for a whole download: connecting, the headers and the body together. Timeouts of
 * single reads cannot give that, since a server that sends a byte now and then never lets one
 * expire; so at the deadline a watchdog closes the connection, which ends any read it blocks.
 */
final class DownloadDeadline {
    /** The watchdog's one thread ends when no download is running, so it keeps nothing alive. */
    private static final ScheduledThreadPoolExecutor WATCHDOG = watchdog();

    private static final long TIMEOUT_SLACK_MILLIS = 100;

    private final String where;
    private final long limitMillis;
    private final long endNanos;
    private final ScheduledFuture<?> closing;

    DownloadDeadline(URLConnection connection, String where, long limitMillis) {
        this.where = where;
        this.limitMillis = limitMillis;
        this.endNanos = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(limitMillis);
        this.closing = connection instanceof HttpURLConnection
                ? WATCHDOG.schedule(((HttpURLConnection) connection)::disconnect, limitMillis, TimeUnit.MILLISECONDS)
                : null;
    }

    /** What is left of the limit, at least 1 ms (0 would mean no timeout at all). */
    int remainingMillis() {
        long left = TimeUnit.NANOSECONDS.toMillis(endNanos - System.nanoTime());
        return (int) Math.max(1, Math.min(Integer.MAX_VALUE, left));
    }

    boolean passed() {
        return System.nanoTime() - endNanos >= 0;
    }

    /**
     * Whether the deadline ended the failed step: it passed, or a timeout the deadline cut
     * short fired on its heels.
     */
    boolean ended(IOException failure) {
        return passed() || failure instanceof SocketTimeoutException
                && endNanos - System.nanoTime() < TimeUnit.MILLISECONDS.toNanos(TIMEOUT_SLACK_MILLIS);
    }

    /** The download ended one way or another; the watchdog has nothing more to close. */
    void disarm() {
        if (closing != null) {
            closing.cancel(false);
        }
    }

    SocketTimeoutException exceeded(long received, Throwable cause) {
        SocketTimeoutException e = new SocketTimeoutException("The download from " + where + " did not finish within "
                + seconds(limitMillis) + " (received " + received + " bytes); the limit is the setting "
                + InputSources.DEADLINE_PROPERTY);
        e.initCause(cause);
        return e;
    }

    private static String seconds(long millis) {
        if (millis == 1000) {
            return "1 second";
        }
        return millis % 1000 == 0 ? millis / 1000 + " seconds"
                : String.format(java.util.Locale.ROOT, "%.1f seconds", millis / 1000.0);
    }

    private static ScheduledThreadPoolExecutor watchdog() {
        ScheduledThreadPoolExecutor executor = new ScheduledThreadPoolExecutor(1, task -> {
            Thread thread = new Thread(task, "Download deadline");
            thread.setDaemon(true);
            thread.setContextClassLoader(null);
            return thread;
        });
        executor.setKeepAliveTime(1, TimeUnit.SECONDS);
        executor.allowCoreThreadTimeOut(true);
        executor.setRemoveOnCancelPolicy(true);
        return executor;
    }
}
