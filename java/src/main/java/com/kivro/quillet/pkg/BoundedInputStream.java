package com.kivro.quillet.pkg;

import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.function.Supplier;

/**
 * Counts the bytes read through it (for an archive's packed size) and, given a bound, fails with
 * the caller's message past it (for a part that must not unpack without end). It cannot go back:
 * a mark would spoil the count.
 */
public final class BoundedInputStream extends FilterInputStream {
    private final long limit;
    private final Supplier<? extends IOException> tooLarge;
    private long count;

    private BoundedInputStream(InputStream in, long limit, Supplier<? extends IOException> tooLarge) {
        super(in);
        this.limit = limit;
        this.tooLarge = tooLarge;
    }

    /** Fails with {@code tooLarge} once more than {@code limit} bytes were read. */
    public static BoundedInputStream failingPast(InputStream in, long limit, Supplier<? extends IOException> tooLarge) {
        return new BoundedInputStream(in, limit, tooLarge);
    }

    /** Only counts. */
    public static BoundedInputStream counting(InputStream in) {
        return new BoundedInputStream(in, Long.MAX_VALUE, null);
    }

    /** The bytes read (and skipped) so far. */
    public long count() {
        return count;
    }

    @Override
    public int read() throws IOException {
        int b = super.read();
        if (b >= 0) {
            counted(1);
        }
        return b;
    }

    @Override
    public int read(byte[] b, int off, int len) throws IOException {
        int n = super.read(b, off, len);
        if (n > 0) {
            counted(n);
        }
        return n;
    }

    @Override
    public long skip(long n) throws IOException {
        long skipped = super.skip(n);
        counted(Math.max(0, skipped));
        return skipped;
    }

    @Override
    public boolean markSupported() {
        return false;
    }

    private void counted(long n) throws IOException {
        count += n;
        if (tooLarge != null && count > limit) {
            throw tooLarge.get();
        }
    }
}
