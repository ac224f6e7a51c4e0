package com.kivro.quillet;

import java.io.IOException;
import java.io.Reader;
import java.util.HashSet;
import java.util.Locale;
import java.util.Set;

/**
 * Reads a text and yields its keywords, one per line: runs of ASCII letters, digits and
 * underscores, each output once (case-insensitively) in the letter case of its first occurrence,
 * without one-character words and stop words. The source is read in portions of 8192 characters
 * and a word that runs over the end of a portion is carried into the next one, so memory stays
 * flat whatever the text's length.
 *
 * <p>A word longer than {@link #MAX_WORD} characters (no real word is) is kept as its first
 * {@link #MAX_WORD} characters; the rest of that run of word characters is passed over. Nothing
 * stalls, and the cut word still appears in the output.
 */
public final class IndexReader extends Reader {
    static final int PORTION = 8192;
    static final int MAX_WORD = 65536;
    private static final char DELIMITER = '\n';

    private final Reader source;
    private final Set<String> seen = new HashSet<>();
    private final char[] portion = new char[PORTION];
    private final StringBuilder word = new StringBuilder();
    private final StringBuilder pending = new StringBuilder();
    private int pendingStart;
    private boolean sourceDone;

    public IndexReader(Reader source) {
        this.source = source;
        seen.add("a");
        seen.add("and");
        seen.add("the");
    }

    @Override
    public int read(char[] buffer, int offset, int length) throws IOException {
        if (length == 0) {
            return 0;
        }
        while (pending.length() - pendingStart == 0) {
            if (sourceDone) {
                return -1;
            }
            pending.setLength(0);
            pendingStart = 0;
            fill();
        }
        int n = Math.min(length, pending.length() - pendingStart);
        pending.getChars(pendingStart, pendingStart + n, buffer, offset);
        pendingStart += n;
        return n;
    }

    /** Scans one portion of the source, adding the words it completes to the output. */
    private void fill() throws IOException {
        int n = source.read(portion, 0, PORTION);
        if (n < 0) {
            sourceDone = true;
            endWord();
            return;
        }
        for (int i = 0; i < n; i++) {
            char c = portion[i];
            if (isWordChar(c)) {
                if (word.length() < MAX_WORD) {
                    word.append(c);
                }
            } else if (word.length() > 0) {
                endWord();
            }
        }
    }

    private void endWord() {
        if (word.length() == 0) {
            return;
        }
        String text = word.toString();
        word.setLength(0);
        String lower = text.toLowerCase(Locale.ROOT);
        if (StopWords.isValid(lower) && seen.add(lower)) {
            pending.append(text).append(DELIMITER);
        }
    }

    private static boolean isWordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    @Override
    public void close() throws IOException {
        source.close();
    }
}
