package com.kivro.quillet.extract;

import java.io.IOException;
import java.io.Reader;
import java.util.Locale;

/**
 * Reads a text and yields its keywords, one per line: runs of ASCII letters, digits and
 * underscores, each output once (case-insensitively) in the letter case of its first occurrence,
 * without one-character words and stop words. The source is read in portions of 8192 characters
 * and a word that runs over the end of a portion is carried into the next one, so memory stays
 * flat whatever the text's length: one portion, the word being read, and the words seen.
 *
 * <p>A word longer than {@link #MAX_WORD} characters (no real word is) is kept as its first
 * {@link #MAX_WORD} characters; the rest of that run of word characters is passed over. Nothing
 * stalls, and the cut word still appears in the output.
 */
public final class IndexReader extends Reader {
    static final int PORTION = 8192;
    static final int MAX_WORD = 65536;
    private static final char DELIMITER = '\n';
    private static final boolean[] WORD_CHAR = new boolean[128];

    static {
        for (char c = 0; c < 128; c++) {
            WORD_CHAR[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        }
    }

    private final Reader source;
    /** Lower-case forms already given, and those never to be given (stop words, "a", "and", "the"). */
    private final WordSet seen = new WordSet();
    private final char[] portion = new char[PORTION];
    private char[] word = new char[64];
    private int wordLength;
    /** The hash of the word's lower case so far, as {@link WordSet} computes it. */
    private int wordHash;
    private final StringBuilder pending = new StringBuilder();
    private int pendingStart;
    private boolean sourceDone;

    public IndexReader(Reader source) {
        this.source = source;
        for (String stopWord : StopWords.words()) {
            String lower = stopWord.toLowerCase(Locale.ROOT);
            // Entries in upper case or with an apostrophe can never match a word of the pattern.
            if (lower.equals(stopWord)) {
                seen.add(lower);
            }
        }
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
        char[] chars = portion;
        for (int i = 0; i < n; i++) {
            char c = chars[i];
            if (c < 128 && WORD_CHAR[c]) {
                if (wordLength < MAX_WORD) {
                    if (wordLength == word.length) {
                        word = java.util.Arrays.copyOf(word, Math.min(MAX_WORD, word.length * 2));
                    }
                    word[wordLength++] = c;
                    wordHash = 31 * wordHash + WordSet.lower(c);
                }
            } else if (wordLength > 0) {
                endWord();
            }
        }
    }

    /** Words of one character never count; others are given the first time their lower case is seen. */
    private void endWord() {
        if (wordLength > 1 && seen.addLowerCase(word, wordLength, wordHash)) {
            pending.append(word, 0, wordLength).append(DELIMITER);
        }
        wordLength = 0;
        wordHash = 0;
    }

    @Override
    public void close() throws IOException {
        source.close();
    }

    /**
     * A set of lower-case ASCII words that can be asked about a word in any case without making
     * a string of it; a string is made only for a word not seen before.
     */
    static final class WordSet {
        private String[] words = new String[1024];
        private int[] hashes = new int[1024];
        private int size;

        void add(String lower) {
            addLowerCase(lower.toCharArray(), lower.length(), hash(lower.toCharArray(), lower.length()));
        }

        static int hash(char[] chars, int length) {
            int hash = 0;
            for (int i = 0; i < length; i++) {
                hash = 31 * hash + lower(chars[i]);
            }
            return hash;
        }

        /** Adds the word's lower case, whose {@link #hash} is given; false when it was there already. */
        boolean addLowerCase(char[] chars, int length, int hash) {
            int mask = words.length - 1;
            int slot = mix(hash) & mask;
            while (words[slot] != null) {
                if (hashes[slot] == hash && sameLowerCase(words[slot], chars, length)) {
                    return false;
                }
                slot = (slot + 1) & mask;
            }
            char[] lower = new char[length];
            for (int i = 0; i < length; i++) {
                lower[i] = lower(chars[i]);
            }
            words[slot] = new String(lower);
            hashes[slot] = hash;
            if (++size * 2 > words.length) {
                grow();
            }
            return true;
        }

        private static boolean sameLowerCase(String stored, char[] chars, int length) {
            if (stored.length() != length) {
                return false;
            }
            for (int i = 0; i < length; i++) {
                if (stored.charAt(i) != lower(chars[i])) {
                    return false;
                }
            }
            return true;
        }

        static char lower(char c) {
            return c >= 'A' && c <= 'Z' ? (char) (c + ('a' - 'A')) : c;
        }

        private static int mix(int hash) {
            return hash ^ (hash >>> 16);
        }

        private void grow() {
            String[] oldWords = words;
            int[] oldHashes = hashes;
            words = new String[oldWords.length * 2];
            hashes = new int[oldWords.length * 2];
            int mask = words.length - 1;
            for (int i = 0; i < oldWords.length; i++) {
                if (oldWords[i] != null) {
                    int slot = mix(oldHashes[i]) & mask;
                    while (words[slot] != null) {
                        slot = (slot + 1) & mask;
                    }
                    words[slot] = oldWords[i];
                    hashes[slot] = oldHashes[i];
                }
            }
        }
    }
}
