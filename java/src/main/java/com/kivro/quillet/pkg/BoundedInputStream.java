package com.kivro.quillet.pkg;

import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.function.Supplier;

/**
 * Counts the bytes read through it. Past its bound it either ends, as if the stream below ended
 * there (for looking at a file's first bytes), or fails with the caller's message (for a part
 * that must not unpack without end). It cannot go back: a mark would spoil the count.
 */
public final class BoundedInputStream extends FilterInputStream {
    private final long limit;
    private final Supplier<? extends IOException> tooLarge;
    private final boolean closesBelow;
    private long count;

    private BoundedInputStream(InputStream in, long limit, Supplier<? extends IOException> tooLarge,
            boolean closesBelow) {
        super(in);
        this.limit = limit;
        this.tooLarge = tooLarge;
        this.closesBelow = closesBelow;
    }

    /** Ends after {@code limit} bytes; closing it leaves the stream below open. */
    public static BoundedInputStream endingAt(InputStream in, long limit) {
        return new BoundedInputStream(in, limit, null, false);
    }

    /** Fails with {@code tooLarge} once more than {@code limit} bytes were read. */
    public static BoundedInputStream failingPast(InputStream in, long limit, Supplier<? extends IOException> tooLarge) {
        return new BoundedInputStream(in, limit, tooLarge, true);
    }

    /** Only counts. */
    public static BoundedInputStream counting(InputStream in) {
        return new BoundedInputStream(in, Long.MAX_VALUE, null, true);
    }

    /** The bytes read (and skipped) so far. */
    public long count() {
        return count;
    }

    private boolean endsHere() {
        return tooLarge == null && count >= limit;
    }

    @Override
    public int read() throws IOException {
        if (endsHere()) {
            return -1;
        }
        int b = super.read();
        if (b >= 0) {
            counted(1);
        }
        return b;
    }

    @Override
    public int read(byte[] b, int off, int len) throws IOException {
        if (endsHere()) {
            return -1;
        }
        int n = super.read(b, off, tooLarge == null ? (int) Math.min(len, limit - count) : len);
        if (n > 0) {
            counted(n);
        }
        return n;
    }

    @Override
    public long skip(long n) throws IOException {
        long skipped = super.skip(tooLarge == null ? Math.min(n, limit - count) : n);
        counted(Math.max(0, skipped));
        return skipped;
    }

    @Override
    public int available() throws IOException {
        int below = super.available();
        return tooLarge == null ? (int) Math.min(below, limit - count) : below;
    }

    @Override
    public boolean markSupported() {
        return false;
    }

    @Override
    public void close() throws IOException {
        if (closesBelow) {
            super.close();
        }
    }

    private void counted(long n) throws IOException {
        count += n;
        if (tooLarge != null && count > limit) {
            throw tooLarge.get();
        }
    }
}
