package com.kivro.fmplugin.diff;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.ArrayList;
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
