package com.kivro.fmplugin.diff;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedList;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * Codes are equal exactly where the strings are, however each was found: by the guess at the
 * next item of the first sequence, by the table, or after the table has grown.
 */
class LineCodesTest {
    @Test
    void equalStringsAndOnlyThoseShareACode() {
        Random random = new Random(15);
        List<List<String>> firsts = new ArrayList<>();
        List<List<String>> seconds = new ArrayList<>();
        for (int round = 0; round < 300; round++) {
            List<String> first = words(random, random.nextInt(60), 1 + random.nextInt(40));
            firsts.add(first);
            seconds.add(edited(random, first));
        }
        // The second far longer and mostly new: the table sized for the first must grow.
        firsts.add(List.of("a", "b"));
        seconds.add(words(random, 5_000, 100_000));
        firsts.add(List.of());
        seconds.add(List.of("x", "y", "x"));
        // Not indexable cheaply.
        firsts.add(new LinkedList<>(List.of("a", "b", "a", "c")));
        seconds.add(new LinkedList<>(List.of("c", "a", "d")));

        for (int i = 0; i < firsts.size(); i++) {
            List<String> first = firsts.get(i);
            List<String> second = seconds.get(i);
            LineCodes codes = LineCodes.of(first, second);
            List<String> all = new ArrayList<>(first);
            all.addAll(second);
            int[] every = new int[all.size()];
            System.arraycopy(codes.codes0, 0, every, 0, first.size());
            System.arraycopy(codes.codes1, 0, every, first.size(), second.size());
            for (int x = 0; x < all.size(); x++) {
                for (int y = x + 1; y < all.size(); y += Math.max(1, all.size() / 200)) {
                    assertEquals(all.get(x).equals(all.get(y)), every[x] == every[y],
                            "case " + i + ": " + all.get(x) + " / " + all.get(y));
                }
            }
            assertEquals(all.stream().distinct().count(), codes.count, "case " + i);
        }
    }

    /**
     * The search is skipped exactly when every item that occurs in the other sequence at all is
     * one the walk paired, and is not frequent there; then the items kept for the search are
     * the same on both sides, so it would have found nothing.
     */
    @Test
    void theSearchIsSkippedOnlyWhenNothingButThePairsMatch() {
        Random random = new Random(8);
        List<List<String>> firsts = new ArrayList<>();
        List<List<String>> seconds = new ArrayList<>();
        for (int round = 0; round < 400; round++) {
            List<String> first = new ArrayList<>();
            for (int i = random.nextInt(300); i > 0; i--) {
                first.add("line " + first.size());
            }
            List<String> second = edited(random, first);
            if (round % 2 == 0 && !second.isEmpty()) {
                // A line moved, or repeated: it matches away from the walk.
                int from = random.nextInt(second.size());
                String line = round % 4 == 0 ? second.remove(from) : second.get(from);
                second.add(random.nextInt(second.size() + 1), line);
            }
            firsts.add(first);
            seconds.add(second);
        }
        // Blank lines paired by the walk, but more of them than count as rare.
        List<String> blanks = new ArrayList<>();
        for (int i = 0; i < 12; i++) {
            blanks.add("");
            blanks.add("text " + i);
        }
        firsts.add(blanks);
        seconds.add(new ArrayList<>(blanks.subList(0, 20)));

        int skipped = 0;
        for (int c = 0; c < firsts.size(); c++) {
            List<String> first = firsts.get(c);
            List<String> second = seconds.get(c);
            LineCodes codes = LineCodes.of(first, second);
            boolean expected = onlyPairsMatch(first, second, codes.unpaired0)
                    & onlyPairsMatch(second, first, codes.unpaired1);
            assertEquals(expected, codes.onlyPairsMatch, "case " + c);
            if (expected) {
                skipped++;
                UnmatchedItems.Kept kept0 = UnmatchedItems.keep(codes, 0, new ItemFlags(first.size()));
                UnmatchedItems.Kept kept1 = UnmatchedItems.keep(codes, 1, new ItemFlags(second.size()));
                assertArrayEquals(Arrays.copyOf(kept0.codes, kept0.length), Arrays.copyOf(kept1.codes, kept1.length),
                        "case " + c);
            }
        }
        assertTrue(skipped > 100 && skipped < firsts.size() - 100, "both ways taken: " + skipped);
    }

    /** Whether each item of {@code items} that the other sequence has is paired and rare there. */
    private static boolean onlyPairsMatch(List<String> items, List<String> other, ItemFlags unpaired) {
        int frequent = UnmatchedItems.frequencyThreshold(items.size());
        boolean only = true;
        for (int i = 0; i < items.size(); i++) {
            long matches = other.stream().filter(items.get(i)::equals).count();
            assertTrue(unpaired.get(i) || matches > 0, "a paired item has its equal: " + items.get(i));
            only &= unpaired.get(i) ? matches == 0 : matches <= frequent;
        }
        return only;
    }

    private static List<String> words(Random random, int count, int alphabet) {
        List<String> words = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            words.add("w" + random.nextInt(alphabet));
        }
        return words;
    }

    /** A copy with items changed, removed and added here and there, as an edited text is. */
    private static List<String> edited(Random random, List<String> first) {
        List<String> second = new ArrayList<>();
        for (String item : first) {
            int edit = random.nextInt(10);
            if (edit == 0) {
                continue;
            }
            second.add(edit == 1 ? "new" + random.nextInt(5) : item);
            if (edit == 2) {
                second.add("added" + random.nextInt(5));
            }
        }
        return second;
    }
}
