package com.kivro.fmplugin.diff;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.RandomAccess;

/**
 * Numbers the items of two sequences so that equal strings share one code, starting at 1, so
 * the search afterwards compares integers only.
 *
 * <p>Every item of the first sequence is looked up in an open-addressing table by its hash;
 * strings are compared with equals only when their hashes agree. Most items of the second
 * sequence equal the item of the first that follows the last one they matched, so that item is
 * tried first, with one equals call and no hash: the table, whose probes land anywhere in
 * memory, is asked only for the items where that guess fails. The codes are the same either
 * way, since equal strings share a code.
 */
final class LineCodes {
    /** How far ahead of the guess a found code may lie for the walk to pick up there. */
    private static final int RESYNC_WINDOW = 8;

    final int[] codes0;
    final int[] codes1;
    /** How many distinct strings were numbered. */
    final int count;

    /** Each slot's hash in the high half and code in the low half; code 0 marks an empty slot. */
    private long[] entries;
    private int mask;
    /** The first string numbered with each code, at that code. */
    private String[] strings;
    private int numbered;

    private LineCodes(List<String> sequence0, List<String> sequence1) {
        List<String> items0 = randomAccess(sequence0);
        List<String> items1 = randomAccess(sequence1);
        int length0 = items0.size();
        entries = new long[capacityFor(length0)];
        mask = entries.length - 1;
        strings = new String[length0 + 1];
        codes0 = new int[length0];
        for (int i = 0; i < length0; i++) {
            codes0[i] = codeOf(items0.get(i));
        }
        codes1 = new int[items1.size()];
        numberSecond(items0, items1);
        count = numbered;
    }

    /** The second sequence's items: the guess first, the table where it fails. */
    private void numberSecond(List<String> items0, List<String> items1) {
        int length0 = codes0.length;
        int guess = 0;
        for (int j = 0; j < codes1.length; j++) {
            String item = items1.get(j);
            if (guess < length0 && items0.get(guess).equals(item)) {
                codes1[j] = codes0[guess++];
                continue;
            }
            int code = codeOf(item);
            codes1[j] = code;
            int end = Math.min(length0, guess + RESYNC_WINDOW);
            for (int p = guess; p < end; p++) {
                if (codes0[p] == code) {
                    guess = p + 1;
                    break;
                }
            }
        }
    }

    static LineCodes of(List<String> sequence0, List<String> sequence1) {
        return new LineCodes(sequence0, sequence1);
    }

    /** The list itself when reading it by index is cheap, else a copy that is. */
    private static List<String> randomAccess(List<String> list) {
        return list instanceof RandomAccess ? list : new ArrayList<>(list);
    }

    /** A power of two that keeps {@code items} distinct strings at most two thirds full. */
    private static int capacityFor(int items) {
        return Integer.highestOneBit(Math.max(4, items + items / 2) - 1) << 1;
    }

    private static int slotOf(int hash, int mask) {
        // Spread the high bits down, since the table uses the low ones.
        return (hash ^ (hash >>> 16)) & mask;
    }

    private int codeOf(String item) {
        int hash = item.hashCode();
        long[] table = entries;
        int slot = slotOf(hash, mask);
        for (long entry = table[slot]; entry != 0; entry = table[slot]) {
            if ((int) (entry >>> 32) == hash && strings[(int) entry].equals(item)) {
                return (int) entry;
            }
            slot = (slot + 1) & mask;
        }
        int code = ++numbered;
        if (code == strings.length) {
            strings = Arrays.copyOf(strings, strings.length * 2);
        }
        strings[code] = item;
        table[slot] = ((long) hash << 32) | code;
        if (code > table.length - table.length / 3) {
            grow();
        }
        return code;
    }

    /** Second-sequence items that the first lacks can outgrow the table sized for the first. */
    private void grow() {
        long[] old = entries;
        entries = new long[old.length * 2];
        mask = entries.length - 1;
        for (long entry : old) {
            if (entry != 0) {
                int slot = slotOf((int) (entry >>> 32), mask);
                while (entries[slot] != 0) {
                    slot = (slot + 1) & mask;
                }
                entries[slot] = entry;
            }
        }
    }
}
