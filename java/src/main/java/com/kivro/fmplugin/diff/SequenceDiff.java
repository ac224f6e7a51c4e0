package com.kivro.fmplugin.diff;

import java.util.ArrayList;
import java.util.List;

/**
 * The shortest edit script between two sequences of strings, compared for exact equality.
 *
 * <p>The common head and tail are left out, and the rest is reduced to equivalence codes.
 * Items that cannot match anything in the other sequence (and very frequent ones inside long
 * unmatched runs) are set aside, the rest is compared by the divide-and-conquer middle-snake
 * search, the change runs are slid to canonical positions, and the result is read off as hunks
 * in ascending order. When what is left after setting aside is the same on both sides, as for
 * an edited text whose lines all differ, the search is skipped: it would change nothing.
 */
public final class SequenceDiff {
    private SequenceDiff() {
    }

    /** The forward edit script turning {@code before} into {@code after}; empty when they are equal. */
    public static List<Hunk> diff(List<String> before, List<String> after) {
        return diff(before, after, true);
    }

    /**
     * As {@link #diff(List, List)}; without {@code setAsideUnmatched} every item takes part in
     * the search with no cost limit, which always gives a minimal script but is slower on long
     * unmatched runs and on long texts that differ almost everywhere.
     */
    public static List<Hunk> diff(List<String> before, List<String> after, boolean setAsideUnmatched) {
        // The common head and tail take no part: they neither count towards how frequent an
        // item is nor let a run of changes slide into them.
        int head = 0;
        int shorter = Math.min(before.size(), after.size());
        while (head < shorter && before.get(head).equals(after.get(head))) {
            head++;
        }
        int tail = 0;
        while (tail < shorter - head
                && before.get(before.size() - 1 - tail).equals(after.get(after.size() - 1 - tail))) {
            tail++;
        }
        List<String> middle0 = before.subList(head, before.size() - tail);
        List<String> middle1 = after.subList(head, after.size() - tail);
        LineCodes codes = LineCodes.of(middle0, middle1);
        int[] codes0 = codes.codes0;
        int[] codes1 = codes.codes1;

        ItemFlags changed0;
        ItemFlags changed1;
        if (setAsideUnmatched && codes.onlyPairsMatch) {
            // Setting aside the unmatched items leaves exactly the walk's pairs, the same
            // sequence on both sides, in which the search would find nothing to change.
            changed0 = codes.unpaired0;
            changed1 = codes.unpaired1;
        } else {
            changed0 = new ItemFlags(codes0.length);
            changed1 = new ItemFlags(codes1.length);
            UnmatchedItems.Kept kept0 = setAsideUnmatched ? UnmatchedItems.keep(codes, 0, changed0)
                    : UnmatchedItems.all(codes0);
            UnmatchedItems.Kept kept1 = setAsideUnmatched ? UnmatchedItems.keep(codes, 1, changed1)
                    : UnmatchedItems.all(codes1);
            int costLimit = setAsideUnmatched ? costLimit(kept0.length + kept1.length) : Integer.MAX_VALUE;
            new MiddleSnakeSearch(kept0, kept1, changed0, changed1, costLimit).compareAll();
        }

        BoundaryShifter.shift(codes0, changed0, changed1);
        BoundaryShifter.shift(codes1, changed1, changed0);
        return script(changed0, changed1, head);
    }

    /**
     * Edits one middle-snake search may spend: about the square root of the items compared,
     * never below 1024, so texts of a few thousand items get the shortest script and
     * long texts that differ almost everywhere still take near-linear time.
     */
    static int costLimit(int items) {
        int limit = 1;
        for (int rest = items; rest != 0; rest >>>= 2) {
            limit <<= 1;
        }
        return Math.max(1024, limit);
    }

    /** Walks both sequences together; each maximal stretch of changes is one hunk. */
    private static List<Hunk> script(ItemFlags changed0, ItemFlags changed1, int head) {
        List<Hunk> hunks = new ArrayList<>();
        int i0 = 0;
        int i1 = 0;
        while (true) {
            // Unchanged items pair up one to one, so both sides move on by the same step.
            long next0 = changed0.nextChanged(i0);
            long next1 = changed1.nextChanged(i1);
            if (next0 == ItemFlags.NONE && next1 == ItemFlags.NONE) {
                return hunks;
            }
            int step = (int) Math.min(next0 - i0, next1 - i1);
            i0 += step;
            i1 += step;
            int start0 = i0;
            int start1 = i1;
            while (changed0.get(i0)) {
                i0++;
            }
            while (changed1.get(i1)) {
                i1++;
            }
            hunks.add(new Hunk(head + start0, head + start1, i0 - start0, i1 - start1));
            i0++;
            i1++;
        }
    }
}
