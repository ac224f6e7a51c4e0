package com.kivro.fmplugin.diff;

/**
 * Slides runs of changes to canonical places. A run whose first item equals the item after
 * it (or whose last item equals the one before it) can move without changing the script's
 * size; the search may leave it anywhere in that range. We slide each run back to merge with
 * earlier runs, forward as far as it goes (merging with later ones), and finally back to where
 * it lines up with a run of changes in the other sequence, so replacements stay together.
 */
final class BoundaryShifter {
    private BoundaryShifter() {
    }

    static void shift(int[] codes, ItemFlags changed, ItemFlags otherChanged) {
        int length = codes.length;
        int i = 0;
        // j follows i in the other sequence: the unchanged item there that pairs with item i.
        int j = 0;
        while (true) {
            int next = changed.nextChanged(i);
            if (next >= length) {
                return;
            }
            if (next > i) {
                j = otherChanged.afterUnchanged(j, next - i);
                i = next;
            }
            int start = i;
            while (changed.get(i)) {
                i++;
            }
            while (otherChanged.get(j)) {
                j++;
            }

            int runLength;
            // End of the run where it last touched a run of the other sequence; length = none.
            int corresponding;
            do {
                runLength = i - start;
                while (start > 0 && codes[start - 1] == codes[i - 1]) {
                    changed.set(--start, true);
                    changed.set(--i, false);
                    while (changed.get(start - 1)) {
                        start--;
                    }
                    j = previousUnchanged(otherChanged, j);
                }
                corresponding = otherChanged.get(j - 1) ? i : length;
                while (i != length && codes[start] == codes[i]) {
                    changed.set(start++, false);
                    changed.set(i++, true);
                    while (changed.get(i)) {
                        i++;
                    }
                    j++;
                    while (otherChanged.get(j)) {
                        j++;
                        corresponding = i;
                    }
                }
            } while (runLength != i - start);

            while (corresponding < i) {
                changed.set(--start, true);
                changed.set(--i, false);
                j = previousUnchanged(otherChanged, j);
            }
        }
    }

    private static int previousUnchanged(ItemFlags changed, int j) {
        do {
            j--;
        } while (changed.get(j));
        return j;
    }
}
