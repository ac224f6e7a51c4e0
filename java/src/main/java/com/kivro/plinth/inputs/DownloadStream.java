package com.kivro.plinth.inputs;

import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.SocketTimeoutException;

/**
 * A download's content that holds the server to the length it declared: a connection that
 * ends early fails instead of passing for the whole document, and a server that stops
 * sending, or sends too slowly to finish within the deadline, is named with how far it got.
 */
public final class DownloadStream extends FilterInputStream {
    private final String where;
    private final long declared;
    private final int readTimeoutMillis;
    private final DownloadDeadline deadline;
    private long received;

    DownloadStream(InputStream in, String where, long declared, int readTimeoutMillis, DownloadDeadline deadline) {
        super(in);
        this.where = where;
        this.declared = declared;
        this.readTimeoutMillis = readTimeoutMillis;
        this.deadline = deadline;
    }

    @Override
    public int read() throws IOException {
        byte[] one = new byte[1];
        int read = read(one, 0, 1);
        return read < 0 ? -1 : one[0] & 0xff;
    }

    @Override
    public int read(byte[] buffer, int offset, int length) throws IOException {
        int read;
        try {
            read = in.read(buffer, offset, length);
        } catch (IOException e) {
            deadline.disarm();
            if (deadline.ended(e)) {
                throw deadline.exceeded(received, e);
            }
            if (e instanceof SocketTimeoutException) {
                throw stalled((SocketTimeoutException) e);
            }
            // Java 17 answers the end of a short download with -1; later releases throw
            // "Premature EOF" themselves. Either way the user learns how far it got.
            if (endedEarly()) {
                throw endedEarly(e);
            }
            throw e;
        }
        if (read < 0) {
            deadline.disarm();
            // The watchdog's close can end a read as if the content were complete.
            if (deadline.passed()) {
                throw deadline.exceeded(received, null);
            }
            if (endedEarly()) {
                throw endedEarly(null);
            }
            return -1;
        }
        received += read;
        if (deadline.passed()) {
            deadline.disarm();
            throw deadline.exceeded(received, null);
        }
        return read;
    }

    @Override
    public long skip(long count) throws IOException {
        // Skipped bytes count towards the declared length like read ones.
        byte[] block = new byte[(int) Math.min(8192, Math.max(count, 1))];
        long skipped = 0;
        while (skipped < count) {
            int read = read(block, 0, (int) Math.min(block.length, count - skipped));
            if (read < 0) {
                break;
            }
            skipped += read;
        }
        return skipped;
    }

    @Override
    public void close() throws IOException {
        deadline.disarm();
        super.close();
    }

    @Override
    public boolean markSupported() {
        return false;
    }

    private boolean endedEarly() {
        return declared >= 0 && received < declared;
    }

    private IOException endedEarly(IOException cause) {
        return new IOException("The download from " + where + " ended after " + received
                + " of its declared " + declared + " bytes", cause);
    }

    private SocketTimeoutException stalled(SocketTimeoutException cause) {
        SocketTimeoutException e = new SocketTimeoutException("The download from " + where
                + " stopped for more than " + readTimeoutMillis + " ms after " + received
                + (declared >= 0 ? " of its declared " + declared : "") + " bytes");
        e.initCause(cause);
        return e;
    }
}
