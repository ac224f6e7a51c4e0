package com.kivro.fmplugin.diff;

/**
 * Sets aside items before the search: an item that never occurs in the other sequence must be
 * changed anyway, and searching around it only costs time. Items that occur very often in the
 * other sequence are set aside too, but only provisionally: they stay out only where they sit
 * inside a long run of set-aside items, so that they cannot be matched against a far-away copy
 * that would break the run into noise.
 */
final class UnmatchedItems {
    private static final byte KEEP = 0;
    private static final byte DISCARD = 1;
    private static final byte PROVISIONAL = 2;

    /**
     * The items that take part in the search, with the index each one has in its sequence:
     * the first {@code length} entries of each array.
     */
    static final class Kept {
        final int[] codes;
        final int[] positions;
        final int length;

        Kept(int[] codes, int[] positions, int length) {
            this.codes = codes;
            this.positions = positions;
            this.length = length;
        }
    }

    private UnmatchedItems() {
    }

    /** Every item takes part. */
    static Kept all(int[] codes) {
        int[] positions = new int[codes.length];
        for (int i = 0; i < positions.length; i++) {
            positions[i] = i;
        }
        return new Kept(codes, positions, codes.length);
    }

    /**
     * Marks set-aside items of one sequence ({@code sequence} 0 or 1 of {@code lines}) as
     * changed and returns the others.
     */
    static Kept keep(LineCodes lines, int sequence, ItemFlags changed) {
        int[] codes = sequence == 0 ? lines.codes0 : lines.codes1;
        int other = 1 - sequence;
        int frequent = frequencyThreshold(codes.length);
        int[] keptCodes = new int[codes.length];
        int[] positions = new int[codes.length];
        int k = 0;
        // Most texts have no item frequent enough to be set aside provisionally: one pass
        // sorts them. The first provisional item sends the rest through the marks below.
        for (int i = 0; i < codes.length; i++) {
            int matches = lines.occurrencesIn(other, codes[i]);
            if (matches == 0) {
                changed.set(i, true);
            } else if (matches > frequent) {
                return keepMarked(codes, lines, other, frequent, changed, keptCodes, positions);
            } else {
                keptCodes[k] = codes[i];
                positions[k++] = i;
            }
        }
        return new Kept(keptCodes, positions, k);
    }

    private static Kept keepMarked(int[] codes, LineCodes lines, int other, int frequent, ItemFlags changed,
            int[] keptCodes, int[] positions) {
        byte[] marks = new byte[codes.length];
        for (int i = 0; i < codes.length; i++) {
            int matches = lines.occurrencesIn(other, codes[i]);
            if (matches == 0) {
                marks[i] = DISCARD;
            } else if (matches > frequent) {
                marks[i] = PROVISIONAL;
            }
        }
        settleProvisional(marks);
        int k = 0;
        for (int i = 0; i < codes.length; i++) {
            if (marks[i] == KEEP) {
                keptCodes[k] = codes[i];
                positions[k++] = i;
            } else {
                changed.set(i, true);
            }
        }
        return new Kept(keptCodes, positions, k);
    }

    /** Five, doubled for every factor of four in length / 64: roughly the square root of the length. */
    static int frequencyThreshold(int length) {
        int threshold = 5;
        for (int rest = (length / 64) >> 2; rest > 0; rest >>= 2) {
            threshold *= 2;
        }
        return threshold;
    }

    /**
     * Keeps a provisional mark only inside a run that starts and ends with definite discards,
     * where provisional items are at most a quarter of the run, not in long stretches of their
     * own, and not near the run's ends before the run has shown a few definite discards.
     */
    static void settleProvisional(byte[] marks) {
        int i = 0;
        while (i < marks.length) {
            if (marks[i] != DISCARD) {
                // A provisional item that does not follow a definite discard stays in.
                marks[i] = KEEP;
                i++;
                continue;
            }
            int end = i;
            int provisional = 0;
            while (end < marks.length && marks[end] != KEEP) {
                if (marks[end] == PROVISIONAL) {
                    provisional++;
                }
                end++;
            }
            while (marks[end - 1] == PROVISIONAL) {
                marks[--end] = KEEP;
                provisional--;
            }
            int length = end - i;
            if (provisional * 4 > length) {
                cancelProvisional(marks, i, end);
            } else {
                cancelLongProvisionalStretches(marks, i, end, longStretch(length));
                cancelAtRunEdge(marks, i, end, 1);
                cancelAtRunEdge(marks, end - 1, i - 1, -1);
            }
            i = end;
        }
    }

    /** One more than roughly the square root of a quarter of the run's length. */
    private static int longStretch(int length) {
        int stretch = 1;
        for (int rest = (length >> 2) >> 2; rest > 0; rest >>= 2) {
            stretch <<= 1;
        }
        return stretch + 1;
    }

    private static void cancelProvisional(byte[] marks, int from, int to) {
        for (int i = from; i < to; i++) {
            if (marks[i] == PROVISIONAL) {
                marks[i] = KEEP;
            }
        }
    }

    private static void cancelLongProvisionalStretches(byte[] marks, int from, int to, int longStretch) {
        int i = from;
        while (i < to) {
            if (marks[i] != PROVISIONAL) {
                i++;
                continue;
            }
            int stretchEnd = i;
            while (stretchEnd < to && marks[stretchEnd] == PROVISIONAL) {
                stretchEnd++;
            }
            if (stretchEnd - i >= longStretch) {
                cancelProvisional(marks, i, stretchEnd);
            }
            i = stretchEnd;
        }
    }

    /**
     * Walks in from one end of the run ({@code step} +1 or -1, {@code stop} exclusive) and lets
     * provisional items back in until three definite discards in a row, or a definite discard
     * at least eight items in, show that the run really is unmatched there.
     */
    private static void cancelAtRunEdge(byte[] marks, int start, int stop, int step) {
        int definiteInARow = 0;
        for (int offset = 0, i = start; i != stop; offset++, i += step) {
            if (offset >= 8 && marks[i] == DISCARD) {
                return;
            }
            if (marks[i] == PROVISIONAL) {
                marks[i] = KEEP;
                definiteInARow = 0;
            } else if (marks[i] == KEEP) {
                definiteInARow = 0;
            } else if (++definiteInARow == 3) {
                return;
            }
        }
    }
}
