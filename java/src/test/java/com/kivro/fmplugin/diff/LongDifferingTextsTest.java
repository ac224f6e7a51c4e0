package com.kivro.fmplugin.diff;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/**
 * Long sequences that differ almost everywhere but share their few items: without a cost limit
 * the search is quadratic (a paragraph of 200,000 one-letter words took over a minute). The
 * script must still turn the old sequence into the new one wherever the limit cut in.
 */
class LongDifferingTextsTest {
    @Test
    void scriptsStayCorrectWhereTheCostLimitCutsIn() {
        Random random = new Random(2026);
        for (int round = 0; round < 12; round++) {
            int alphabet = 2 + random.nextInt(4);
            List<String> before = randomItems(random, 5_000 + random.nextInt(20_000), alphabet);
            List<String> after = round % 3 == 0 ? before.subList(0, before.size() / 2)
                    : randomItems(random, 5_000 + random.nextInt(20_000), alphabet);
            assertEquals(after, apply(before, after, SequenceDiff.diff(before, after)), "round " + round);
        }
    }

    /** A hang guard only: the limit keeps this near-linear, seconds instead of minutes. */
    @Test
    @Timeout(value = 60, unit = TimeUnit.SECONDS)
    void aHugeParagraphOfFewDistinctWordsFinishes() {
        Random random = new Random(1);
        List<String> before = randomItems(random, 200_000, 3);
        List<String> after = randomItems(random, 200_000, 3);
        assertEquals(after, apply(before, after, SequenceDiff.diff(before, after)));
    }

    /**
     * A hang guard only: lines built from "Aa" and "BB", which share one hash, shuffled. A
     * table that compares every line with every other of its hash takes minutes here.
     */
    @Test
    @Timeout(value = 60, unit = TimeUnit.SECONDS)
    void linesMadeToShareOneHashFinish() {
        List<String> before = new ArrayList<>();
        for (int i = 0; i < 200_000; i++) {
            StringBuilder line = new StringBuilder();
            for (int bit = 0; bit < 18; bit++) {
                line.append((i >> bit & 1) == 0 ? "Aa" : "BB");
            }
            before.add(line.toString());
        }
        assertEquals(before.get(0).hashCode(), before.get(before.size() - 1).hashCode());
        List<String> after = new ArrayList<>(before.subList(100_000, 200_000));
        after.addAll(before.subList(0, 100_000));
        after.remove(5);
        after.add(70_000, "new");
        assertEquals(after, apply(before, after, SequenceDiff.diff(before, after)));
    }

    private static List<String> randomItems(Random random, int count, int alphabet) {
        List<String> items = new ArrayList<>(count);
        for (int i = 0; i < count; i++) {
            items.add(String.valueOf((char) ('a' + random.nextInt(alphabet))));
        }
        return items;
    }

    /** Replays the script: hunks in ascending order, each deleting and inserting where it says. */
    private static List<String> apply(List<String> before, List<String> after, List<Hunk> hunks) {
        List<String> out = new ArrayList<>();
        int at0 = 0;
        int at1 = 0;
        for (Hunk hunk : hunks) {
            assertTrue(hunk.line0 >= at0 && hunk.line1 >= at1 && hunk.deleted + hunk.inserted > 0, hunk::toString);
            assertEquals(hunk.line0 - at0, hunk.line1 - at1, "unchanged stretch before " + hunk);
            out.addAll(before.subList(at0, hunk.line0));
            assertEquals(before.subList(at0, hunk.line0), after.subList(at1, hunk.line1), "kept items before " + hunk);
            out.addAll(after.subList(hunk.line1, hunk.line1 + hunk.inserted));
            at0 = hunk.line0 + hunk.deleted;
            at1 = hunk.line1 + hunk.inserted;
        }
        out.addAll(before.subList(at0, before.size()));
        return out;
    }
}
