package com.kivro.quillet.extract;

import java.io.IOException;
import java.io.Reader;
import java.util.Arrays;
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
    /**
     * For each ASCII character, a code of its lower case from 1 to 37 if it is a word character
     * (a letter, a digit or an underscore), else 0.
     */
    private static final byte[] WORD_CODE = new byte[128];

    static {
        String lowerWordChars = "abcdefghijklmnopqrstuvwxyz0123456789_";
        for (int i = 0; i < lowerWordChars.length(); i++) {
            char c = lowerWordChars.charAt(i);
            WORD_CODE[c] = (byte) (i + 1);
            WORD_CODE[Character.toUpperCase(c)] = (byte) (i + 1);
        }
    }

    private final Reader source;
    /**
     * Lower-case forms already given, and those never to be given (stop words, "a", "and", "the"):
     * words of up to {@link ShortWords#MAX_LENGTH} characters, most words of a text, packed into
     * numbers, and longer ones.
     */
    private final ShortWords seenShort = new ShortWords();
    private final WordSet seen = new WordSet();
    private final char[] portion = new char[PORTION];
    /**
     * The start of a word that ran over the end of a portion, carried into the next one as
     * written (at most {@link #MAX_WORD} characters); a word inside one portion is read where it
     * stands.
     */
    private char[] carried = new char[64];
    private int carriedLength;
    /** A long word's lower case while it is looked up. */
    private char[] lowerWord = new char[64];
    /** The lower case of the word being read, packed as {@link ShortWords} takes it while it is short enough. */
    private long wordPacked;
    private final StringBuilder pending = new StringBuilder();
    private int pendingStart;
    private boolean sourceDone;

    public IndexReader(Reader source) {
        this.source = source;
        for (String stopWord : StopWords.words()) {
            String lower = stopWord.toLowerCase(Locale.ROOT);
            // Entries in upper case can never match a word's lower case.
            if (lower.equals(stopWord)) {
                addSeen(lower);
            }
        }
        addSeen("a");
        addSeen("and");
        addSeen("the");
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
            if (carriedLength > 0) {
                endWord(carried, 0, carriedLength);
            }
            return;
        }
        char[] chars = portion;
        long packed = wordPacked;
        // Where the word being read starts in this portion, or -1 when none has started here.
        int start = -1;
        for (int i = 0; i < n; i++) {
            char c = chars[i];
            int code = c < 128 ? WORD_CODE[c] : 0;
            if (code != 0) {
                if (start < 0) {
                    start = i;
                }
                packed = packed << ShortWords.BITS | code;
            } else if (start >= 0 || carriedLength > 0) {
                wordPacked = packed;
                if (carriedLength == 0) {
                    endWord(chars, start, i - start);
                } else {
                    carry(chars, start < 0 ? i : start, i);
                    endWord(carried, 0, carriedLength);
                }
                start = -1;
                packed = 0;
            }
        }
        wordPacked = packed;
        if (start >= 0) {
            carry(chars, start, n);
        }
    }

    /** Adds to the carried word, up to {@link #MAX_WORD} characters; the rest of a longer run is passed over. */
    private void carry(char[] chars, int from, int to) {
        int count = Math.min(to - from, MAX_WORD - carriedLength);
        if (count <= 0) {
            return;
        }
        if (carriedLength + count > carried.length) {
            carried = Arrays.copyOf(carried, Math.min(MAX_WORD, Math.max(carriedLength + count, carried.length * 2)));
        }
        System.arraycopy(chars, from, carried, carriedLength, count);
        carriedLength += count;
    }

    /** Words of one character never count; others are given the first time their lower case is seen. */
    private void endWord(char[] chars, int offset, int length) {
        if (length > 1 && addSeen(chars, offset, length, wordPacked)) {
            pending.append(chars, offset, length).append(DELIMITER);
        }
        carriedLength = 0;
        wordPacked = 0;
    }

    /** A word with any character no word has (an apostrophe, say) can never match and is left out. */
    private void addSeen(String lower) {
        long packed = 0;
        for (int i = 0; i < lower.length(); i++) {
            char c = lower.charAt(i);
            if (c >= 128 || WORD_CODE[c] == 0) {
                return;
            }
            packed = packed << ShortWords.BITS | WORD_CODE[c];
        }
        addSeen(lower.toCharArray(), 0, lower.length(), packed);
    }

    /** False when the word's lower case was seen already; {@code packed} is its code while it is short. */
    private boolean addSeen(char[] chars, int offset, int length, long packed) {
        if (length <= ShortWords.MAX_LENGTH) {
            return seenShort.add(packed);
        }
        if (lowerWord.length < length) {
            lowerWord = new char[Math.max(length, lowerWord.length * 2)];
        }
        for (int i = 0; i < length; i++) {
            lowerWord[i] = WordSet.lower(chars[offset + i]);
        }
        return seen.addLowerCase(lowerWord, length, WordSet.hash(lowerWord, length));
    }

    @Override
    public void close() throws IOException {
        source.close();
    }

    /**
     * A set of lower-case words of one to ten characters, each held as one number: the codes of
     * its characters (see {@link #WORD_CODE}), six bits each, the last in the lowest bits. No
     * code is zero, so every word has a number of its own and no word is zero. One look-up reads
     * one slot of one array, where a word held as an array would be read from elsewhere in memory
     * too.
     */
    static final class ShortWords {
        static final int BITS = 6;
        static final int MAX_LENGTH = 10;
        private long[] slots = new long[1024];
        private int shift = 64 - 10;
        private int size;

        /** False when the word was there already. */
        boolean add(long word) {
            int mask = slots.length - 1;
            int slot = slot(word);
            long stored;
            while ((stored = slots[slot]) != 0) {
                if (stored == word) {
                    return false;
                }
                slot = (slot + 1) & mask;
            }
            slots[slot] = word;
            if (++size * 2 > slots.length) {
                grow();
            }
            return true;
        }

        private int slot(long word) {
            return (int) ((word * 0x9E3779B97F4A7C15L) >>> shift);
        }

        private void grow() {
            long[] old = slots;
            slots = new long[old.length * 2];
            shift--;
            int mask = slots.length - 1;
            for (long word : old) {
                if (word != 0) {
                    int slot = slot(word);
                    while (slots[slot] != 0) {
                        slot = (slot + 1) & mask;
                    }
                    slots[slot] = word;
                }
            }
        }
    }

    /**
     * A set of lower-case ASCII words that can be asked about a word without making a string of
     * it; an array is made only for a word not seen before. Open addressing with the slot taken
     * from the high bits of the hash times a large odd constant: the string hash of short words
     * alone clusters badly in a table of powers of two.
     */
    static final class WordSet {
        private char[][] words = new char[1024][];
        private int[] hashes = new int[1024];
        private int shift = 32 - 10;
        private int size;

        static int hash(char[] chars, int length) {
            int hash = 0;
            for (int i = 0; i < length; i++) {
                hash = 31 * hash + lower(chars[i]);
            }
            return hash;
        }

        /** Adds a lower-case word, whose {@link #hash} is given; false when it was there already. */
        boolean addLowerCase(char[] lower, int length, int hash) {
            int mask = words.length - 1;
            int slot = slot(hash);
            char[] stored;
            while ((stored = words[slot]) != null) {
                if (hashes[slot] == hash && same(stored, lower, length)) {
                    return false;
                }
                slot = (slot + 1) & mask;
            }
            words[slot] = Arrays.copyOf(lower, length);
            hashes[slot] = hash;
            if (++size * 2 > words.length) {
                grow();
            }
            return true;
        }

        /** A plain loop: words are short, and a library compare costs more to set up than it saves. */
        private static boolean same(char[] stored, char[] lower, int length) {
            if (stored.length != length) {
                return false;
            }
            for (int i = 0; i < length; i++) {
                if (stored[i] != lower[i]) {
                    return false;
                }
            }
            return true;
        }

        static char lower(char c) {
            return c >= 'A' && c <= 'Z' ? (char) (c + ('a' - 'A')) : c;
        }

        private int slot(int hash) {
            return (hash * 0x9E3779B9) >>> shift;
        }

        private void grow() {
            char[][] oldWords = words;
            int[] oldHashes = hashes;
            words = new char[oldWords.length * 2][];
            hashes = new int[oldWords.length * 2];
            shift--;
            int mask = words.length - 1;
            for (int i = 0; i < oldWords.length; i++) {
                if (oldWords[i] != null) {
                    int slot = slot(oldHashes[i]);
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
