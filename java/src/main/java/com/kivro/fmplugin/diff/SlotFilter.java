package com.kivro.fmplugin.diff;

/**
 * Tells, for a set of hashes marked one by one, which were marked more than once: two bits per
 * slot, one for marked and one for marked again. Equal hashes always share a slot; different
 * ones share it by chance, about as often as the slots are full.
 */
final class SlotFilter {
    private final long[] words;
    private final int shift;

    /** A filter of 2^{@code slotBits} slots, {@code slotBits} at least 5. */
    SlotFilter(int slotBits) {
        words = new long[1 << (slotBits - 5)];
        shift = 32 - slotBits;
    }

    private int slotOf(int hash) {
        // Fibonacci hashing: the multiply spreads every bit of the hash into the top ones.
        return (hash * 0x9E3779B9) >>> shift;
    }

    /** Marks the hash's slot; 1 when it was marked already, else 0. */
    int mark(int hash) {
        int slot = slotOf(hash);
        int word = slot >>> 5;
        int bit = (slot & 31) << 1;
        long value = words[word];
        int again = (int) (value >>> bit) & 1;
        // Set "marked", and "marked again" when "marked" already was, without a branch.
        words[word] = value | ((long) (again << 1 | 1) << bit);
        return again;
    }

    /** Whether a hash marked more than once falls in this hash's slot. */
    boolean shared(int hash) {
        int slot = slotOf(hash);
        return ((words[slot >>> 5] >>> (((slot & 31) << 1) + 1)) & 1) != 0;
    }
}
