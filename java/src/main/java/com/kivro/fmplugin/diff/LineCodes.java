package com.kivro.fmplugin.diff;

import java.util.ArrayList;
import java.util.List;
import java.util.RandomAccess;

/**
 * Numbers the items of two sequences so that equal strings share one code, starting at 1, so
 * the search afterwards compares integers only, and counts how often each code occurs in each
 * sequence.
 *
 * <p>Most items of the second sequence equal the item of the first that follows the last one
 * they matched, so a walk first pairs them up with one equals call each. Then every item of the
 * first sequence and every unpaired one of the second (a unit: a pair counts once) marks a slot
 * of a small filter by its hash. A unit whose slot no other unit marked cannot equal any other
 * unit, so it simply takes the next code; only units that share a slot, because their strings
 * are equal or by chance, go through an exact table that compares them with equals. The walk
 * and the filter read memory in order, and the table, whose probes land anywhere, sees only a
 * few items of an ordinary text.
 */
final class LineCodes {
    /** How far ahead of the walk's position a pairing item is looked for after a mismatch. */
    private static final int RESYNC_WINDOW = 8;
    /** Filter slots per unit: about one unit in this many shares a slot by chance. */
    private static final int SLOTS_PER_UNIT = 16;
    /** Occurrence counts stop here; every count that decides anything is far below it. */
    static final int COUNT_CAP = 0xFFFF;
    private static final int SECOND = 0x10000;

    final int[] codes0;
    final int[] codes1;
    /** How many distinct strings were numbered. */
    final int count;
    /**
     * For each code, how often it occurs in the first sequence (low 16 bits) and in the second
     * (high 16 bits), each held at {@link #COUNT_CAP}.
     */
    final int[] occurrences;

    private final List<String> items0;
    private final List<String> items1;
    private int numbered;
    /**
     * The exact table, made when a first unit needs it: each slot's hash in the high half and
     * code in the low half, code 0 marking an empty slot.
     */
    private long[] entries;
    private int mask;
    private int tabled;
    /** Where each tabled code's string was first seen: an index of the first sequence, or ~index of the second. */
    private int[] firstSeen;

    private LineCodes(List<String> sequence0, List<String> sequence1) {
        items0 = randomAccess(sequence0);
        items1 = randomAccess(sequence1);
        codes0 = new int[items0.size()];
        codes1 = new int[items1.size()];
        int units = codes0.length + codes1.length - pairUp();
        occurrences = new int[units + 1];
        number(units);
        count = numbered;
    }

    static LineCodes of(List<String> sequence0, List<String> sequence1) {
        return new LineCodes(sequence0, sequence1);
    }

    /** How often {@code code} occurs in the first sequence ({@code sequence} 0) or the second (1), held at the cap. */
    int occurrencesIn(int sequence, int code) {
        return (occurrences[code] >>> (16 * sequence)) & COUNT_CAP;
    }

    /**
     * Pairs items of the second sequence with equal items of the first, walking both in order:
     * the item after the last pair is tried first, and after a mismatch the next few. Leaves
     * 1 + the partner's index in {@code codes1}, or 0, and each first-sequence item's hash in
     * {@code codes0}; returns how many pairs there are.
     */
    private int pairUp() {
        int length0 = codes0.length;
        int guess = 0;
        int pairs = 0;
        // Items of the first sequence up to here have their hash in codes0, taken while the walk
        // has the string at hand.
        int hashed = 0;
        for (int j = 0; j < codes1.length; j++) {
            String item = items1.get(j);
            if (guess < length0) {
                String expected = items0.get(guess);
                if (hashed == guess) {
                    codes0[hashed++] = expected.hashCode();
                }
                if (expected.equals(item)) {
                    codes1[j] = ++guess;
                    pairs++;
                    continue;
                }
            }
            int hash = item.hashCode();
            int end = Math.min(length0, guess + RESYNC_WINDOW);
            for (int p = guess + 1; p < end; p++) {
                String candidate = items0.get(p);
                if (hashed == p) {
                    codes0[hashed++] = candidate.hashCode();
                }
                if (codes0[p] == hash && candidate.equals(item)) {
                    codes1[j] = guess = p + 1;
                    pairs++;
                    break;
                }
            }
        }
        for (; hashed < length0; hashed++) {
            codes0[hashed] = items0.get(hashed).hashCode();
        }
        return pairs;
    }

    /** Gives every unit its code: marks the filter, then numbers in order. */
    private void number(int units) {
        int slotBits = Math.max(6, 32 - Integer.numberOfLeadingZeros(units * SLOTS_PER_UNIT - 1));
        SlotFilter filter = new SlotFilter(slotBits);
        int marksAgain = 0;
        for (int i = 0; i < codes0.length; i++) {
            marksAgain += filter.mark(codes0[i]);
        }
        for (int j = 0; j < codes1.length; j++) {
            if (codes1[j] == 0) {
                marksAgain += filter.mark(items1.get(j).hashCode());
            }
        }
        // Each slot marked again holds at least two units, and at most one more unit than marks.
        makeTable(2 * marksAgain);
        for (int i = 0; i < codes0.length; i++) {
            int code = filter.shared(codes0[i]) ? exactCode(items0.get(i), i) : ++numbered;
            codes0[i] = code;
            if ((occurrences[code] & COUNT_CAP) != COUNT_CAP) {
                occurrences[code]++;
            }
        }
        for (int j = 0; j < codes1.length; j++) {
            int partner = codes1[j];
            int code;
            if (partner != 0) {
                code = codes0[partner - 1];
            } else {
                String item = items1.get(j);
                code = filter.shared(item.hashCode()) ? exactCode(item, ~j) : ++numbered;
            }
            codes1[j] = code;
            if (occurrences[code] >>> 16 != COUNT_CAP) {
                occurrences[code] += SECOND;
            }
        }
    }

    /** The code of {@code item} by the exact table, numbering it as seen at {@code seenAt} when it is new. */
    private int exactCode(String item, int seenAt) {
        int hash = item.hashCode();
        int slot = tableSlot(hash, mask);
        for (long entry = entries[slot]; entry != 0; entry = entries[slot]) {
            if ((int) (entry >>> 32) == hash && stringOf((int) entry).equals(item)) {
                return (int) entry;
            }
            slot = (slot + 1) & mask;
        }
        int code = ++numbered;
        firstSeen[code] = seenAt;
        entries[slot] = ((long) hash << 32) | code;
        if (++tabled > entries.length - entries.length / 3) {
            growTable();
        }
        return code;
    }

    /** An empty exact table for about {@code units} units. */
    private void makeTable(int units) {
        entries = new long[Integer.highestOneBit(Math.max(8, units + units / 2) - 1) << 1];
        mask = entries.length - 1;
        firstSeen = new int[occurrences.length];
    }

    private String stringOf(int code) {
        int at = firstSeen[code];
        return at >= 0 ? items0.get(at) : items1.get(~at);
    }

    private static int tableSlot(int hash, int mask) {
        // Spread the high bits down, since the table uses the low ones.
        return (hash ^ (hash >>> 16)) & mask;
    }

    private void growTable() {
        long[] old = entries;
        entries = new long[old.length * 2];
        mask = entries.length - 1;
        for (long entry : old) {
            if (entry != 0) {
                int slot = tableSlot((int) (entry >>> 32), mask);
                while (entries[slot] != 0) {
                    slot = (slot + 1) & mask;
                }
                entries[slot] = entry;
            }
        }
    }

    /** The list itself when reading it by index is cheap, else a copy that is. */
    private static List<String> randomAccess(List<String> list) {
        return list instanceof RandomAccess ? list : new ArrayList<>(list);
    }
}
