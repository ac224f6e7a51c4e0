package com.kivro.fmplugin.diff;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.RandomAccess;

/**
 * Numbers the items of two sequences so that equal strings share one code, so the search
 * afterwards compares integers only, and counts how often each code occurs in each sequence.
 *
 * <p>Most items of the second sequence equal the item of the first that follows the last one
 * they matched, so a walk first pairs them up with one equals call each. Then every item of the
 * first sequence and every unpaired one of the second (a unit: a pair counts once) marks a slot
 * of a small filter by its hash. A unit whose slot no other unit marked cannot equal any other
 * unit, so it keeps a code of its own: 1 + its index in the first sequence, or 1 + the first
 * sequence's length + its index in the second. Only units that share a slot, because their
 * strings are equal or by chance, go through an exact table that compares them with equals and
 * gives each string the code of the first unit that had it. The walk and the filter read memory
 * in order, and the table, which lands anywhere in memory, sees only a few items of an ordinary
 * text.
 */
final class LineCodes {
    /** How far ahead of the walk's position a pairing item is looked for after a mismatch. */
    private static final int RESYNC_WINDOW = 8;
    /** Filter slots per unit: about one unit in this many shares a slot by chance. */
    private static final int SLOTS_PER_UNIT = 16;
    /** Occurrence counts stop here; every count that decides anything is far below it. */
    static final int COUNT_CAP = 0xFFFF;

    final int[] codes0;
    final int[] codes1;
    /** Items of each sequence the walk left without a partner. */
    final ItemFlags unpaired0;
    final ItemFlags unpaired1;
    /** How many distinct strings there are. */
    final int count;
    /**
     * Whether an item occurs in the other sequence only as the partner the walk gave it, and
     * is not frequent there: then what remains once the unmatched items are set aside is the
     * same sequence of pairs on both sides.
     */
    final boolean onlyPairsMatch;

    private final List<String> items0;
    private final List<String> items1;
    /**
     * For each code, how often it occurs in the first sequence (low 16 bits) and in the second
     * (high 16 bits), each held at {@link #COUNT_CAP}. Until {@link #countAll} only codes from
     * the exact table are counted: every other code belongs to one unit.
     */
    private final int[] occurrences;
    private boolean countedAll;
    /**
     * The exact table, from each string to its code, made when the filter shows a first shared
     * slot. A hash map's buckets turn into trees when many strings share a hash, so text made
     * to collide costs a logarithm per line, not a pass over all the others.
     */
    private HashMap<String, Integer> table;
    /** Units that shared a slot; of the second sequence also the pairs of such units. */
    private final ItemFlags tabled0;
    private final ItemFlags tabled1;
    private final SlotFilter filter;
    private int marksAgain;
    /** Units that went through the table and found their string there already. */
    private int repeats;

    private LineCodes(List<String> sequence0, List<String> sequence1) {
        items0 = randomAccess(sequence0);
        items1 = randomAccess(sequence1);
        int length0 = items0.size();
        int length1 = items1.size();
        codes0 = new int[length0];
        codes1 = new int[length1];
        unpaired0 = new ItemFlags(length0);
        unpaired1 = new ItemFlags(length1);
        tabled0 = new ItemFlags(length0);
        tabled1 = new ItemFlags(length1);
        occurrences = new int[length0 + length1 + 1];
        filter = new SlotFilter(slotBitsFor(Math.max(length0, length1)));
        int units = length0 + length1 - pairUp();
        number();
        count = units - repeats;
        onlyPairsMatch = checkOnlyPairsMatch();
    }

    /**
     * Filter size for sequences of at most {@code longest} items: enough slots for the first
     * sequence and as many unpaired items of the second, kept within 2^26 slots (16 MB). More
     * units than that only share slots by chance more often.
     */
    private static int slotBitsFor(int longest) {
        long slots = Math.max(64, (long) longest * 2 * SLOTS_PER_UNIT);
        return Math.min(26, 64 - Long.numberOfLeadingZeros(slots - 1));
    }

    static LineCodes of(List<String> sequence0, List<String> sequence1) {
        return new LineCodes(sequence0, sequence1);
    }

    /** How often {@code code} occurs in the first sequence ({@code sequence} 0) or the second (1), held at the cap. */
    int occurrencesIn(int sequence, int code) {
        countAll();
        return occurrencesOf(sequence, code);
    }

    private int occurrencesOf(int sequence, int code) {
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
                    hashFirst(hashed++, expected);
                }
                if (expected.equals(item)) {
                    codes1[j] = ++guess;
                    pairs++;
                    continue;
                }
            }
            int hash = item.hashCode();
            int end = Math.min(length0, guess + RESYNC_WINDOW);
            int partner = -1;
            for (int p = guess + 1; p < end; p++) {
                String candidate = items0.get(p);
                if (hashed == p) {
                    hashFirst(hashed++, candidate);
                }
                if (codes0[p] == hash && candidate.equals(item)) {
                    partner = p;
                    break;
                }
            }
            if (partner < 0) {
                unpaired1.set(j, true);
                marksAgain += filter.mark(hash);
                continue;
            }
            // The walk never comes back to the items it passes over.
            for (int skipped = guess; skipped < partner; skipped++) {
                unpaired0.set(skipped, true);
            }
            codes1[j] = guess = partner + 1;
            pairs++;
        }
        for (int skipped = guess; skipped < length0; skipped++) {
            unpaired0.set(skipped, true);
        }
        for (; hashed < length0; hashed++) {
            hashFirst(hashed, items0.get(hashed));
        }
        return pairs;
    }

    /** Keeps the hash of the first sequence's item {@code i} in codes0 and marks the filter with it. */
    private void hashFirst(int i, String item) {
        int hash = item.hashCode();
        codes0[i] = hash;
        marksAgain += filter.mark(hash);
    }

    /** Gives every item its code, once the walk has marked the filter with every unit. */
    private void number() {
        if (marksAgain > 0) {
            // Each slot marked again holds at least two units and at most one more unit than
            // marks; where lines repeat (blank ones, say) many of those units share one string,
            // so a large guess starts smaller and the table grows if it must.
            table = new HashMap<>(Math.min(2 * marksAgain, 1024) * 4 / 3 + 1);
        }
        for (int i = 0; i < codes0.length; i++) {
            int code = i + 1;
            if (filter.shared(codes0[i])) {
                code = tableCode(items0.get(i), code);
                tabled0.set(i, true);
                count(code, 0);
            }
            codes0[i] = code;
        }
        int secondBase = codes0.length + 1;
        for (int j = 0; j < codes1.length; j++) {
            int partner = codes1[j] - 1;
            int code;
            if (partner >= 0) {
                code = codes0[partner];
                if (!tabled0.get(partner)) {
                    codes1[j] = code;
                    continue;
                }
            } else {
                String item = items1.get(j);
                code = secondBase + j;
                if (!filter.shared(item.hashCode())) {
                    codes1[j] = code;
                    continue;
                }
                code = tableCode(item, code);
            }
            codes1[j] = code;
            tabled1.set(j, true);
            count(code, 16);
        }
    }

    /** One more occurrence of {@code code} in the sequence whose count sits {@code shift} bits up. */
    private void count(int code, int shift) {
        if (((occurrences[code] >>> shift) & COUNT_CAP) != COUNT_CAP) {
            occurrences[code] += 1 << shift;
        }
    }

    /**
     * Checks {@link #onlyPairsMatch} on the items that went through the table: any other item
     * is the only one with its string, so it occurs in the other sequence once if paired and
     * never if not.
     */
    private boolean checkOnlyPairsMatch() {
        return onlyPairsMatchIn(codes0, tabled0, unpaired0, 1) && onlyPairsMatchIn(codes1, tabled1, unpaired1, 0);
    }

    private boolean onlyPairsMatchIn(int[] codes, ItemFlags tabled, ItemFlags unpaired, int other) {
        int frequent = UnmatchedItems.frequencyThreshold(codes.length);
        for (int i = tabled.nextChanged(0); i != ItemFlags.NONE; i = tabled.nextChanged(i + 1)) {
            int matches = occurrencesOf(other, codes[i]);
            if (unpaired.get(i) ? matches != 0 : matches > frequent) {
                return false;
            }
        }
        return true;
    }

    /**
     * Adds the counts of the codes that belong to one unit each, for when those are needed too:
     * the table's codes are counted already, and a single unit occurs once in its own sequence
     * and once in the other if it is paired.
     */
    private void countAll() {
        if (countedAll) {
            return;
        }
        countedAll = true;
        for (int i = 0; i < codes0.length; i++) {
            if (!tabled0.get(i)) {
                occurrences[i + 1] = unpaired0.get(i) ? 1 : 1 | 1 << 16;
            }
        }
        int secondBase = codes0.length + 1;
        for (int j = 0; j < codes1.length; j++) {
            if (!tabled1.get(j) && unpaired1.get(j)) {
                occurrences[secondBase + j] = 1 << 16;
            }
        }
    }

    /** The code of {@code item} by the exact table; {@code ownCode} when its string is new there. */
    private int tableCode(String item, int ownCode) {
        // Looked up before it is added: a repeated string, the usual case here, boxes no code.
        Integer known = table.get(item);
        if (known == null) {
            table.put(item, ownCode);
            return ownCode;
        }
        repeats++;
        return known;
    }

    /** The list itself when reading it by index is cheap, else a copy that is. */
    private static List<String> randomAccess(List<String> list) {
        return list instanceof RandomAccess ? list : new ArrayList<>(list);
    }
}
