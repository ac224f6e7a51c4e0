package com.kivro.plinth.types;

import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * A FileMaker value read as plain text, with FileMaker's carriage returns as line feeds. Long
 * texts are copied in blocks through a reader, so they never exist twice as whole strings.
 */
public final class PlainText {
    static final int CHUNKED_ABOVE = 100000;
    static final int CHUNK = 65536;
    private static final Logger log = Logger.getLogger(PlainText.class.getName());

    private PlainText() {
    }

    /** The text, or null for an empty value. */
    public static String of(FMData raw) {
        if (raw.isEmpty()) {
            return null;
        }
        String text = null;
        FMText fmText = raw.getFMText();
        long length = fmText.getTextLength();
        if (length > CHUNKED_ABOVE) {
            if (length > Integer.MAX_VALUE) {
                throw new IllegalArgumentException("Text is too large: " + length + " chars");
            }
            try {
                text = readChunked(fmText, (int) length);
            } catch (RuntimeException e) {
                log.log(Level.SEVERE, "Could not read FMText into String", e);
            }
        }
        if (text == null) {
            String value = raw.getStringData();
            text = value == null ? null : value.replace('\r', '\n');
        }
        return text == null || text.isEmpty() ? null : text;
    }

    /** Reads into a small block and copies on, so each native call copies only that block. */
    private static String readChunked(FMText fmText, int length) {
        char[] all = new char[length];
        char[] block = new char[CHUNK];
        FMTextReader reader = new FMTextReader(fmText);
        int at = 0;
        int read;
        while (at < length && (read = reader.read(block, 0, Math.min(CHUNK, length - at))) > 0) {
            for (int i = 0; i < read; i++) {
                char c = block[i];
                all[at + i] = c == '\r' ? '\n' : c;
            }
            at += read;
        }
        return new String(all, 0, at);
    }
}
