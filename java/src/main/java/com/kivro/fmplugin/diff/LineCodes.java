package com.kivro.fmplugin.diff;

import java.util.List;

/**
 * Numbers items so that equal strings share one code, starting at 1: each string's hash is
 * looked up once in an open-addressing table sized for both sequences up front, so the search
 * afterwards compares integers only. Strings are compared with equals only when their hashes
 * agree.
 */
final class LineCodes {
    private final String[] keys;
    /** Each slot's hash in the high half and code in the low half; code 0 marks an empty slot. */
    private final long[] entries;
    private final int mask;
    private int count;

    /** A table for at most {@code items} distinct strings, at most two thirds full. */
    LineCodes(int items) {
        int capacity = Integer.highestOneBit(Math.max(4, items + items / 2) - 1) << 1;
        keys = new String[capacity];
        entries = new long[capacity];
        mask = capacity - 1;
    }

    int[] encode(List<String> items) {
        int[] result = new int[items.size()];
        int i = 0;
        for (String item : items) {
            result[i++] = codeOf(item);
        }
        return result;
    }

    /** How many distinct strings have been numbered. */
    int count() {
        return count;
    }

    private int codeOf(String item) {
        int hash = item.hashCode();
        // Spread the high bits down, since the table uses the low ones.
        int slot = (hash ^ (hash >>> 16)) & mask;
        for (long entry = entries[slot]; entry != 0; entry = entries[slot]) {
            if ((int) (entry >>> 32) == hash && keys[slot].equals(item)) {
                return (int) entry;
            }
            slot = (slot + 1) & mask;
        }
        keys[slot] = item;
        entries[slot] = ((long) hash << 32) | ++count;
        return count;
    }
}
