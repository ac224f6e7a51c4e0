package com.kivro.quillet.extract;

import java.io.IOException;
import java.io.InputStream;
import java.io.Reader;

/** Every byte as one character: the byte combined by exclusive-or with a one-byte mask. */
final class MaskedBytesReader extends Reader {
    private final InputStream in;
    private final int mask;
    private final byte[] bytes = new byte[8192];

    MaskedBytesReader(InputStream in, int mask) {
        this.in = in;
        this.mask = mask & 0xFF;
    }

    @Override
    public int read(char[] buffer, int offset, int length) throws IOException {
        if (length == 0) {
            return 0;
        }
        int n = in.read(bytes, 0, Math.min(length, bytes.length));
        for (int i = 0; i < n; i++) {
            buffer[offset + i] = (char) ((bytes[i] & 0xFF) ^ mask);
        }
        return n;
    }

    @Override
    public void close() throws IOException {
        in.close();
    }
}
