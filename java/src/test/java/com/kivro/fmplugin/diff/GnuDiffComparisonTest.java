package com.kivro.fmplugin.diff;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Random;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Our edit scripts against the system's diff program in minimal mode, on generated inputs:
 * small alphabets (many equally short scripts, so tie-breaking and run shifting matter),
 * edited copies of a longer text, and long unmatched runs with frequent items (the provisional
 * set-aside rules).
 */
class GnuDiffComparisonTest {
    private static final File DIFF = new File("/usr/bin/diff");
    private static final Pattern COMMAND = Pattern.compile("^(\\d+)(?:,(\\d+))?([acd])(\\d+)(?:,(\\d+))?$");

    @TempDir
    Path folder;

    @Test
    void randomSequencesOverSmallAlphabets() throws Exception {
        Random random = new Random(17);
        for (int round = 0; round < 300; round++) {
            int alphabet = 2 + random.nextInt(5);
            compare(randomItems(random, random.nextInt(30), alphabet), randomItems(random, random.nextInt(30), alphabet),
                    "round " + round);
        }
    }

    @Test
    void editedCopiesOfALongerText() throws Exception {
        Random random = new Random(4711);
        for (int round = 0; round < 60; round++) {
            List<String> before = randomItems(random, 200 + random.nextInt(600), 40 + random.nextInt(400));
            compare(before, edit(random, before, 1 + random.nextInt(40)), "round " + round);
        }
    }

    @Test
    void longUnmatchedRunsWithFrequentItems() throws Exception {
        Random random = new Random(99);
        for (int round = 0; round < 60; round++) {
            List<String> before = new ArrayList<>();
            List<String> after = new ArrayList<>();
            int size = 100 + random.nextInt(1500);
            for (int i = 0; i < size; i++) {
                int pick = random.nextInt(10);
                // Blank and brace lines are frequent in both; numbered lines mostly in one only.
                String common = pick < 3 ? "" : pick < 5 ? "}" : null;
                before.add(common != null ? common : "old " + random.nextInt(size));
                if (random.nextInt(4) > 0) {
                    after.add(common != null ? common : (random.nextBoolean() ? "old " : "new ") + random.nextInt(size));
                }
            }
            compare(before, after, "round " + round);
        }
    }

    /**
     * Unmatched runs whose edges mix unmatched items with items frequent in the other sequence:
     * how far in from a run's edge frequent items are let back in decides the script here.
     */
    @Test
    void frequentItemsNearTheEdgesOfUnmatchedRuns() throws Exception {
        Random random = new Random(23);
        int unique = 0;
        for (int round = 0; round < 100; round++) {
            int kinds = 1 + random.nextInt(2);
            List<String> before = new ArrayList<>();
            List<String> after = new ArrayList<>();
            int blocks = 1 + random.nextInt(4);
            for (int block = 0; block < blocks; block++) {
                before.add("anchor " + block);
                after.add("anchor " + block);
                unique = addRunEdge(random, before, kinds, unique, false);
                for (int i = 10 + random.nextInt(40); i > 0; i--) {
                    before.add("only " + unique++);
                }
                unique = addRunEdge(random, before, kinds, unique, true);
                for (int i = random.nextInt(20); i > 0; i--) {
                    after.add(random.nextInt(3) == 0 ? "common " + random.nextInt(kinds) : "only " + unique++);
                }
            }
            before.add("anchor end");
            after.add("anchor end");
            compare(before, after, "round " + round);
            compare(after, before, "reversed round " + round);
        }
    }

    /**
     * Texts whose lines all differ, as most prose and data do, edited by removing, adding,
     * moving and repeating lines: with no line moved or repeated only the walk's pairs match,
     * otherwise the full search runs, and both must give the program's script.
     */
    @Test
    void distinctLinesMovedAndRepeated() throws Exception {
        Random random = new Random(31);
        for (int round = 0; round < 80; round++) {
            List<String> before = new ArrayList<>();
            for (int i = 200 + random.nextInt(800); i > 0; i--) {
                before.add("line " + before.size());
            }
            List<String> after = new ArrayList<>(before);
            for (int e = 1 + random.nextInt(30); e > 0; e--) {
                int at = random.nextInt(after.size());
                switch (round % 4 == 0 ? random.nextInt(2) : random.nextInt(5)) {
                    case 0:
                        after.remove(at);
                        break;
                    case 1:
                        after.add(at, "new " + e);
                        break;
                    case 2:
                        after.add(random.nextInt(after.size()), after.remove(at));
                        break;
                    case 3:
                        after.add(at, after.get(random.nextInt(after.size())));
                        break;
                    default:
                        for (int blank = random.nextInt(8); blank > 0; blank--) {
                            after.add(at, "");
                        }
                }
            }
            compare(before, after, "round " + round);
            compare(after, before, "reversed round " + round);
        }
    }

    /**
     * Source-like texts of 10,000 lines where one line in five is blank and one in ten a lone
     * brace, with 1% of the lines changed, removed or added: lines that repeat hundreds of times
     * take the general path, with frequent lines set aside provisionally.
     */
    @Test
    void longTextsWithRepeatedBlankAndBraceLines() throws Exception {
        Random random = new Random(2024);
        for (int round = 0; round < 3; round++) {
            List<String> before = new ArrayList<>();
            for (int i = 0; i < 10_000; i++) {
                before.add(i % 5 == 4 ? "" : i % 10 == 7 ? "}" : "line " + random.nextInt(5000) + " " + i % 97);
            }
            List<String> after = new ArrayList<>(before);
            for (int e = 0; e < 100; e++) {
                int at = random.nextInt(after.size());
                switch (random.nextInt(4)) {
                    case 0 -> after.set(at, "changed " + e);
                    case 1 -> after.remove(at);
                    case 2 -> after.add(at, random.nextBoolean() ? "" : "}");
                    default -> after.add(at, "added " + e);
                }
            }
            compare(before, after, "round " + round);
        }
    }

    @Test
    void equalAndEmptySequences() throws Exception {
        compare(List.of(), List.of(), "both empty");
        compare(List.of("a", "b"), List.of("a", "b"), "equal");
        compare(List.of(), List.of("a", "b"), "all added");
        compare(List.of("a", "b"), List.of(), "all deleted");
    }

    /**
     * In minimal mode the program lets every line take part in the search; by default it sets
     * unmatched lines aside as we do, and its cost cut-off never triggers on inputs this small.
     */
    private void compare(List<String> before, List<String> after, String label) throws IOException, InterruptedException {
        assumeTrue(DIFF.canExecute(), "no diff program on this machine");
        String shown = before.size() + after.size() < 80 ? "\nbefore " + before + "\nafter " + after : "";
        assertEquals(runDiff(before, after, "--minimal"), SequenceDiff.diff(before, after, false),
                "minimal, " + label + shown);
        assertEquals(runDiff(before, after), SequenceDiff.diff(before, after), "default, " + label + shown);
    }

    private List<Hunk> runDiff(List<String> before, List<String> after, String... options)
            throws IOException, InterruptedException {
        Path a = write("a.txt", before);
        Path b = write("b.txt", after);
        List<String> command = new ArrayList<>();
        command.add(DIFF.getPath());
        command.addAll(List.of(options));
        command.add(a.toString());
        command.add(b.toString());
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        int status = process.waitFor();
        if (status > 1) {
            throw new IOException("diff failed: " + output);
        }
        List<Hunk> hunks = new ArrayList<>();
        for (String line : output.split("\n")) {
            Matcher hunk = COMMAND.matcher(line);
            if (hunk.matches()) {
                hunks.add(hunkFor(hunk));
            }
        }
        return hunks;
    }

    /** The normal output's line numbers are 1-based; an empty side names the line before it. */
    private static Hunk hunkFor(Matcher command) {
        int from0 = Integer.parseInt(command.group(1));
        int to0 = command.group(2) == null ? from0 : Integer.parseInt(command.group(2));
        int from1 = Integer.parseInt(command.group(4));
        int to1 = command.group(5) == null ? from1 : Integer.parseInt(command.group(5));
        switch (command.group(3)) {
            case "a":
                return new Hunk(from0, from1 - 1, 0, to1 - from1 + 1);
            case "d":
                return new Hunk(from0 - 1, from1, to0 - from0 + 1, 0);
            default:
                return new Hunk(from0 - 1, from1 - 1, to0 - from0 + 1, to1 - from1 + 1);
        }
    }

    private Path write(String name, List<String> items) throws IOException {
        StringBuilder text = new StringBuilder();
        for (String item : items) {
            text.append(item).append('\n');
        }
        return Files.writeString(folder.resolve(name), text, StandardCharsets.UTF_8);
    }

    private static List<String> randomItems(Random random, int count, int alphabet) {
        List<String> items = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            items.add(Character.toString('a' + random.nextInt(Math.min(alphabet, 26))) + (alphabet > 26 ? random.nextInt(alphabet) : ""));
        }
        return items;
    }

    /** Six to fifteen items, three in ten of them frequent ones; returns the next unused number. */
    private static int addRunEdge(Random random, List<String> items, int kinds, int unique, boolean reversed) {
        List<String> edge = new ArrayList<>();
        for (int i = 6 + random.nextInt(10); i > 0; i--) {
            edge.add(random.nextInt(10) < 3 ? "common " + random.nextInt(kinds) : "only " + unique++);
        }
        if (reversed) {
            Collections.reverse(edge);
        }
        items.addAll(edge);
        return unique;
    }

    private static List<String> edit(Random random, List<String> items, int edits) {
        List<String> result = new ArrayList<>(items);
        for (int e = 0; e < edits && !result.isEmpty(); e++) {
            int at = random.nextInt(result.size());
            switch (random.nextInt(3)) {
                case 0:
                    result.remove(at);
                    break;
                case 1:
                    result.add(at, "inserted " + random.nextInt(1000));
                    break;
                default:
                    result.set(at, "changed " + random.nextInt(1000));
            }
        }
        return result;
    }
}
