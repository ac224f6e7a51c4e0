import com.github.difflib.DiffUtils;
import com.github.difflib.patch.AbstractDelta;
import com.kivro.fmplugin.diff.Hunk;
import com.kivro.fmplugin.diff.SequenceDiff;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;

/**
 * Times the difference routine alone on two line files, beside java-diff-utils (a Myers
 * implementation) on the same lists after the same warm-up, taking turns; writes the pair
 * first when missing: LINES lines of words (10,000 unless given), and a copy in which 1% of
 * the lines are changed, removed or added; with "repeated", blank and brace lines among them. The two take turns, so the ratio of each pair of
 * runs holds up when the machine's speed drifts. Run it with bench/diff_routine_benchmark.
 *   java -cp BUILD/java/classes:/usr/share/java/java-diff-utils.jar bench/DiffRoutineBenchmark.java OLD NEW [RUNS [LINES [repeated]]]
 */
public class DiffRoutineBenchmark {
    public static void main(String[] args) throws IOException {
        Path oldFile = Path.of(args[0]);
        Path newFile = Path.of(args[1]);
        int runs = args.length > 2 ? Integer.parseInt(args[2]) : 30;
        int lines = args.length > 3 ? Integer.parseInt(args[3]) : 10_000;
        boolean repeated = args.length > 4 && args[4].equals("repeated");
        if (!Files.exists(oldFile) || !Files.exists(newFile)) {
            writePair(oldFile, newFile, lines, repeated);
        }
        List<String> before = Files.readAllLines(oldFile, StandardCharsets.UTF_8);
        List<String> after = Files.readAllLines(newFile, StandardCharsets.UTF_8);
        // Cold: the first call of each in this fresh VM, ours first.
        long start = System.nanoTime();
        List<Hunk> hunks = SequenceDiff.diff(before, after);
        double coldOurs = (System.nanoTime() - start) / 1e6;
        start = System.nanoTime();
        List<AbstractDelta<String>> deltas = DiffUtils.diff(before, after).getDeltas();
        double coldTheirs = (System.nanoTime() - start) / 1e6;
        System.out.printf("cold (first call): difference routine %.2f ms, java-diff-utils %.2f ms%n", coldOurs, coldTheirs);
        // Ten rounds leave both in the JIT's early tiers: warm up for three seconds at least.
        long warmUpEnd = System.nanoTime() + 3_000_000_000L;
        for (int i = 0; i < 10 || System.nanoTime() < warmUpEnd; i++) {
            hunks = SequenceDiff.diff(before, after);
            deltas = DiffUtils.diff(before, after).getDeltas();
        }
        double[] ours = new double[runs];
        double[] theirs = new double[runs];
        double[] ratios = new double[runs];
        for (int i = 0; i < runs; i++) {
            start = System.nanoTime();
            hunks = SequenceDiff.diff(before, after);
            ours[i] = (System.nanoTime() - start) / 1e6;
            start = System.nanoTime();
            deltas = DiffUtils.diff(before, after).getDeltas();
            theirs[i] = (System.nanoTime() - start) / 1e6;
            ratios[i] = ours[i] / theirs[i];
        }
        Arrays.sort(ours);
        Arrays.sort(theirs);
        Arrays.sort(ratios);
        System.out.printf("warm, in turns after a warm-up:%n");
        System.out.printf("difference routine: %d vs %d lines, %d hunks; runs %d, median %.2f ms, min %.2f ms, max %.2f ms%n",
                before.size(), after.size(), hunks.size(), runs, ours[runs / 2], ours[0], ours[runs - 1]);
        System.out.printf("java-diff-utils:    %d vs %d lines, %d deltas; runs %d, median %.2f ms, min %.2f ms, max %.2f ms%n",
                before.size(), after.size(), deltas.size(), runs, theirs[runs / 2], theirs[0], theirs[runs - 1]);
        System.out.printf("ours / java-diff-utils, run by run: median %.2f, min %.2f, max %.2f%n",
                ratios[runs / 2], ratios[0], ratios[runs - 1]);
        System.out.printf("hunks (line0,line1,deleted,inserted) digest: %d%n", hunks.hashCode());
    }

    /**
     * With {@code repeated}, one line in five is blank and one in ten a lone brace, as in source
     * code: lines that occur many times take the routine's general path.
     */
    private static void writePair(Path oldFile, Path newFile, int lines, boolean repeated) throws IOException {
        Random random = new Random(2024);
        String[] vocabulary = new String[2000];
        for (int i = 0; i < vocabulary.length; i++) {
            vocabulary[i] = "w" + Integer.toString(i, 36);
        }
        List<String> before = new ArrayList<>();
        for (int i = 0; i < lines; i++) {
            if (repeated && i % 5 == 4) {
                before.add("");
                continue;
            }
            if (repeated && i % 10 == 7) {
                before.add("}");
                continue;
            }
            StringBuilder line = new StringBuilder();
            int words = 4 + random.nextInt(10);
            for (int w = 0; w < words; w++) {
                line.append(w == 0 ? "" : " ").append(vocabulary[random.nextInt(vocabulary.length)]);
            }
            before.add(line.toString());
        }
        List<String> after = new ArrayList<>(before);
        // 100 edits at distinct places: a third each change a word, remove a line, add a line.
        int[] places = random.ints(0, lines).distinct().limit(lines / 100).sorted().toArray();
        for (int e = places.length - 1; e >= 0; e--) {
            int at = places[e];
            switch (e % 3) {
                case 0:
                    after.set(at, after.get(at).replaceFirst("^\\S+", "changed" + e));
                    break;
                case 1:
                    after.remove(at);
                    break;
                default:
                    after.add(at, "added line " + e);
            }
        }
        Files.write(oldFile, before, StandardCharsets.UTF_8);
        Files.write(newFile, after, StandardCharsets.UTF_8);
    }
}
