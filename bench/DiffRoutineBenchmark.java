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
 * Times the difference routine alone on two line files; writes the pair first when missing:
 * 10,000 lines of words, and a copy in which 1% of the lines are changed, removed or added.
 *   java -cp BUILD/java/classes bench/DiffRoutineBenchmark.java OLD NEW [RUNS]
 */
public class DiffRoutineBenchmark {
    private static final int LINES = 10_000;

    public static void main(String[] args) throws IOException {
        Path oldFile = Path.of(args[0]);
        Path newFile = Path.of(args[1]);
        int runs = args.length > 2 ? Integer.parseInt(args[2]) : 30;
        if (!Files.exists(oldFile) || !Files.exists(newFile)) {
            writePair(oldFile, newFile);
        }
        List<String> before = Files.readAllLines(oldFile, StandardCharsets.UTF_8);
        List<String> after = Files.readAllLines(newFile, StandardCharsets.UTF_8);
        List<Hunk> hunks = null;
        for (int i = 0; i < 10; i++) {
            hunks = SequenceDiff.diff(before, after);
        }
        double[] millis = new double[runs];
        for (int i = 0; i < runs; i++) {
            long start = System.nanoTime();
            hunks = SequenceDiff.diff(before, after);
            millis[i] = (System.nanoTime() - start) / 1e6;
        }
        Arrays.sort(millis);
        System.out.printf("difference routine: %d vs %d lines, %d hunks; runs %d, median %.2f ms, min %.2f ms, max %.2f ms%n",
                before.size(), after.size(), hunks.size(), runs, millis[runs / 2], millis[0], millis[runs - 1]);
    }

    private static void writePair(Path oldFile, Path newFile) throws IOException {
        Random random = new Random(2024);
        String[] vocabulary = new String[2000];
        for (int i = 0; i < vocabulary.length; i++) {
            vocabulary[i] = "w" + Integer.toString(i, 36);
        }
        List<String> before = new ArrayList<>();
        for (int i = 0; i < LINES; i++) {
            StringBuilder line = new StringBuilder();
            int words = 4 + random.nextInt(10);
            for (int w = 0; w < words; w++) {
                line.append(w == 0 ? "" : " ").append(vocabulary[random.nextInt(vocabulary.length)]);
            }
            before.add(line.toString());
        }
        List<String> after = new ArrayList<>(before);
        // 100 edits at distinct places: a third each change a word, remove a line, add a line.
        int[] places = random.ints(0, LINES).distinct().limit(LINES / 100).sorted().toArray();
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
