package com.kivro.fmplugin.diff;

/**
 * One flag per item of a sequence, a bit each: which items are changed, say. Positions outside
 * the sequence read as unflagged (unchanged), so the scans that slide runs need no bounds checks
 * of their own, and long stretches without a flag are passed a word at a time.
 */
final class ItemFlags {
    /** What {@link #nextChanged} answers when no change follows. */
    static final int NONE = Integer.MAX_VALUE;

    private final long[] words;
    private final int length;

    ItemFlags(int length) {
        this.length = length;
        words = new long[(length + 63) >>> 6];
    }

    int length() {
        return length;
    }

    boolean get(int index) {
        return index >= 0 && index < length && (words[index >>> 6] & (1L << index)) != 0;
    }

    void set(int index, boolean changed) {
        if (changed) {
            words[index >>> 6] |= 1L << index;
        } else {
            words[index >>> 6] &= ~(1L << index);
        }
    }

    /** The first changed index at or after {@code from} (not negative), or {@link #NONE}. */
    int nextChanged(int from) {
        if (from >= length) {
            return NONE;
        }
        int w = from >>> 6;
        long word = words[w] & (-1L << from);
        while (word == 0) {
            if (++w == words.length) {
                return NONE;
            }
            word = words[w];
        }
        return (w << 6) + Long.numberOfTrailingZeros(word);
    }

    /**
     * The index just after the {@code count}-th unchanged item at or after {@code from}, changed
     * items passed over; {@code count} at least 1.
     */
    int afterUnchanged(int from, int count) {
        if (from < 0) {
            if (count <= -from) {
                return from + count;
            }
            count += from;
            from = 0;
        }
        if (from < length) {
            int w = from >>> 6;
            long unchanged = ~words[w] & (-1L << from);
            while (true) {
                if ((w << 6) + 64 > length) {
                    unchanged &= (1L << length) - 1;
                }
                int found = Long.bitCount(unchanged);
                if (found >= count) {
                    for (int k = 1; k < count; k++) {
                        unchanged &= unchanged - 1;
                    }
                    return (w << 6) + Long.numberOfTrailingZeros(unchanged) + 1;
                }
                count -= found;
                if (++w == words.length) {
                    break;
                }
                unchanged = ~words[w];
            }
            from = length;
        }
        // Past the end every position reads unchanged.
        return from + count;
    }
}
