package com.kivro.plinth.types;

import java.io.Reader;

/**
 * Reads a FileMaker text in parts, so long texts reach plug-in code without one string
 * holding all of it.
 */
public class FMTextReader extends Reader {
    private final FMText textPtr;
    private final long length;
    private long pointer;

    public FMTextReader(FMText text) {
        this.textPtr = text;
        this.length = text.getTextLength();
    }

    @Override
    public int read(char[] buffer, int offset, int count) {
        if (offset < 0 || count < 0 || offset > buffer.length) {
            throw new IndexOutOfBoundsException("offset " + offset + ", count " + count);
        }
        int amount = (int) Math.min(Math.min(count, buffer.length - offset), length - pointer);
        if (pointer >= length) {
            return -1;
        }
        if (amount <= 0) {
            return 0;
        }
        textPtr.readCharArray(pointer, buffer, offset, amount);
        pointer += amount;
        return amount;
    }

    @Override
    public long skip(long n) {
        long moved = Math.max(0, Math.min(n, length - pointer));
        pointer += moved;
        return moved;
    }

    @Override
    public void close() {
    }

    public long getLength() {
        return length;
    }
}
