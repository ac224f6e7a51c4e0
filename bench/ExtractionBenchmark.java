// Benchmarks of text extraction, run with the hosted classes and the payload's libraries:
//   java -cp build/java/classes:java/src/main/resources:$LIBS bench/ExtractionBenchmark.java MODE ...
// Modes:
//   make-text FILE MB        English-like text of about MB megabytes
//   make-xls FILE MB         an Excel 97-2003 workbook of about MB megabytes (POI writes it)
//   make-ppt FILE SLIDES     a PowerPoint 97-2003 presentation with that many slides
//   keywords FILE [RUNS]     the keywords of a text file through the document kinds: MB/s and peak heap
//   poi FILE RUNS            POI's own extractor on an .xls or .ppt, median milliseconds
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.ModelFactory;
import com.kivro.quillet.QuilletModel;
import java.io.BufferedWriter;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Reader;
import java.lang.management.ManagementFactory;
import java.lang.management.MemoryPoolMXBean;
import java.lang.management.MemoryType;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Properties;
import java.util.Random;
import org.apache.poi.hslf.usermodel.HSLFSlide;
import org.apache.poi.hslf.usermodel.HSLFSlideShow;
import org.apache.poi.hslf.usermodel.HSLFTextBox;
import org.apache.poi.hssf.extractor.ExcelExtractor;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.sl.extractor.SlideShowExtractor;

public class ExtractionBenchmark {
    /** A vocabulary of common words and made-up ones, drawn with a skewed frequency as in prose. */
    static String[] vocabulary(Random random) {
        String[] common = ("the of and to in is was he for it with as his on be at by had are but from or have an"
                + " they which one you were her all she there would their we him been has when who will more no if"
                + " out so said what up its about into than them can only other new some could time these two may"
                + " harbour ferry morning letter quarterly account market river garden winter station").split(" ");
        List<String> words = new ArrayList<>(List.of(common));
        String letters = "etaoinshrdlcumwfgypbvkjxqz";
        while (words.size() < 20000) {
            int length = 3 + random.nextInt(8);
            StringBuilder word = new StringBuilder();
            for (int i = 0; i < length; i++) {
                word.append(letters.charAt((int) Math.min(25, Math.abs(random.nextGaussian()) * 8)));
            }
            words.add(random.nextInt(10) == 0 ? Character.toUpperCase(word.charAt(0)) + word.substring(1)
                    : word.toString());
        }
        return words.toArray(new String[0]);
    }

    static String word(String[] words, Random random) {
        double r = random.nextDouble();
        return words[(int) (words.length * r * r * r)];
    }

    public static void main(String[] args) throws Exception {
        switch (args[0]) {
            case "make-text": makeText(new File(args[1]), Integer.parseInt(args[2])); break;
            case "make-xls": makeXls(new File(args[1]), Integer.parseInt(args[2])); break;
            case "make-ppt": makePpt(new File(args[1]), Integer.parseInt(args[2])); break;
            case "keywords": keywords(new File(args[1]), args.length > 2 ? Integer.parseInt(args[2]) : 3); break;
            case "poi": poi(new File(args[1]), Integer.parseInt(args[2])); break;
            default: throw new IllegalArgumentException("unknown mode " + args[0]);
        }
    }

    static void makeText(File file, int megabytes) throws Exception {
        Random random = new Random(42);
        String[] words = vocabulary(random);
        long target = (long) megabytes << 20;
        long written = 0;
        try (BufferedWriter out = Files.newBufferedWriter(file.toPath(), StandardCharsets.UTF_8)) {
            while (written < target) {
                StringBuilder sentence = new StringBuilder();
                int length = 5 + random.nextInt(15);
                for (int i = 0; i < length; i++) {
                    sentence.append(i == 0 ? "" : " ").append(word(words, random));
                }
                sentence.append(random.nextInt(6) == 0 ? ".\n" : ". ");
                out.write(sentence.toString());
                written += sentence.length();
            }
        }
        System.out.println("wrote " + file + ": " + file.length() + " bytes");
    }

    static void makeXls(File file, int megabytes) throws Exception {
        Random random = new Random(7);
        String[] words = vocabulary(random);
        try (HSSFWorkbook workbook = new HSSFWorkbook(); OutputStream out = new FileOutputStream(file)) {
            long estimate = 0;
            int sheetNumber = 0;
            while (estimate < (long) megabytes << 20) {
                HSSFSheet sheet = workbook.createSheet("Sheet" + ++sheetNumber);
                for (int r = 0; r < 60000 && estimate < (long) megabytes << 20; r++) {
                    HSSFRow row = sheet.createRow(r);
                    for (int c = 0; c < 6; c++) {
                        if (c % 3 == 2) {
                            row.createCell(c).setCellValue(random.nextInt(100000));
                            estimate += 14;
                        } else {
                            String text = word(words, random) + " " + word(words, random) + " " + r;
                            row.createCell(c).setCellValue(text);
                            estimate += 12 + text.length();
                        }
                    }
                }
            }
            workbook.write(out);
        }
        System.out.println("wrote " + file + ": " + file.length() + " bytes");
    }

    static void makePpt(File file, int slides) throws Exception {
        Random random = new Random(9);
        String[] words = vocabulary(random);
        try (HSLFSlideShow show = new HSLFSlideShow(); OutputStream out = new FileOutputStream(file)) {
            for (int s = 0; s < slides; s++) {
                HSLFSlide slide = show.createSlide();
                for (int box = 0; box < 3; box++) {
                    StringBuilder text = new StringBuilder("Slide " + s + " box " + box + ":");
                    for (int w = 0; w < 40; w++) {
                        text.append(' ').append(word(words, random));
                    }
                    HSLFTextBox shape = slide.createTextBox();
                    shape.setText(text.toString());
                    shape.setAnchor(new java.awt.Rectangle(20, 20 + box * 150, 600, 140));
                }
            }
            show.write(out);
        }
        System.out.println("wrote " + file + ": " + file.length() + " bytes");
    }

    /**
     * The keywords of a text file through the document kinds, beside a plain character scan of
     * the same file (read through the JDK's decoder, counting letters): cold, the first call of
     * each in this fresh VM (ours first); warm, in turns. MB/s of the thread's CPU time, which
     * other processes on a shared machine do not inflate, and of the wall clock.
     */
    static void keywords(File file, int runs) throws Exception {
        double megabytes = file.length() / (double) (1 << 20);
        resetPeaks();
        long[] coldOurs = timed(() -> countKeywords(file));
        long[] coldScan = timed(() -> scanCharacters(file));
        long keywords = countKeywords(file);
        System.out.printf("keywords of %.0f MB: %d keywords; peak heap %.0f MB of %d MB%n", megabytes, keywords,
                peakHeap() / (double) (1 << 20), Runtime.getRuntime().maxMemory() >> 20);
        System.out.printf("cold (first call): keywords CPU %.0f MB/s (wall %.0f MB/s); plain character scan CPU %.0f MB/s"
                + " (wall %.0f MB/s)%n", megabytes / (coldOurs[1] / 1e9), megabytes / (coldOurs[0] / 1e9),
                megabytes / (coldScan[1] / 1e9), megabytes / (coldScan[0] / 1e9));
        int rounds = Math.max(runs, 3);
        double[][] seconds = new double[4][rounds];
        for (int i = 0; i < rounds; i++) {
            long[] ours = timed(() -> countKeywords(file));
            long[] scan = timed(() -> scanCharacters(file));
            seconds[0][i] = ours[0] / 1e9;
            seconds[1][i] = ours[1] / 1e9;
            seconds[2][i] = scan[0] / 1e9;
            seconds[3][i] = scan[1] / 1e9;
        }
        for (double[] s : seconds) {
            java.util.Arrays.sort(s);
        }
        int m = rounds / 2;
        System.out.printf("warm, %d rounds in turns: keywords median CPU %.2f s = %.0f MB/s (best %.0f MB/s), wall %.0f MB/s;"
                + " plain character scan median CPU %.0f MB/s, wall %.0f MB/s%n", rounds, seconds[1][m],
                megabytes / seconds[1][m], megabytes / seconds[1][0], megabytes / seconds[0][m],
                megabytes / seconds[3][m], megabytes / seconds[2][m]);
    }

    interface Work {
        void run() throws Exception;
    }

    /** Wall and CPU nanoseconds of one call. */
    static long[] timed(Work work) throws Exception {
        long cpu = ManagementFactory.getThreadMXBean().getCurrentThreadCpuTime();
        long start = System.nanoTime();
        work.run();
        return new long[] {System.nanoTime() - start, ManagementFactory.getThreadMXBean().getCurrentThreadCpuTime() - cpu};
    }

    static long countKeywords(File file) throws Exception {
        long keywords = 0;
        try (QuilletModel document = ModelFactory.modelForInput(new InputStreamInfo(file), new Properties(), true);
                Reader index = document.getIndex()) {
            char[] buffer = new char[8192];
            int n;
            while ((n = index.read(buffer)) >= 0) {
                for (int i = 0; i < n; i++) {
                    if (buffer[i] == '\n') {
                        keywords++;
                    }
                }
            }
        }
        return keywords;
    }

    static long scanCharacters(File file) throws Exception {
        long letters = 0;
        try (Reader text = new java.io.InputStreamReader(new FileInputStream(file), StandardCharsets.UTF_8)) {
            char[] buffer = new char[8192];
            int n;
            while ((n = text.read(buffer)) >= 0) {
                for (int i = 0; i < n; i++) {
                    char c = buffer[i];
                    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {
                        letters++;
                    }
                }
            }
        }
        return letters;
    }

    static void resetPeaks() {
        for (MemoryPoolMXBean pool : ManagementFactory.getMemoryPoolMXBeans()) {
            pool.resetPeakUsage();
        }
    }

    static long peakHeap() {
        long sum = 0;
        for (MemoryPoolMXBean pool : ManagementFactory.getMemoryPoolMXBeans()) {
            if (pool.getType() == MemoryType.HEAP) {
                sum += pool.getPeakUsage().getUsed();
            }
        }
        return sum;
    }

    static void poi(File file, int runs) throws Exception {
        List<Double> millis = new ArrayList<>();
        int length = 0;
        for (int run = 0; run < runs + 2; run++) {
            long start = System.nanoTime();
            try (InputStream in = new FileInputStream(file)) {
                String text;
                if (file.getName().endsWith(".xls")) {
                    try (ExcelExtractor extractor = new ExcelExtractor(new HSSFWorkbook(in))) {
                        text = extractor.getText();
                    }
                } else {
                    try (SlideShowExtractor<?, ?> extractor = new SlideShowExtractor<>(new HSLFSlideShow(in))) {
                        text = extractor.getText();
                    }
                }
                length = text.length();
            }
            if (run >= 2) {
                millis.add((System.nanoTime() - start) / 1e6);
            }
        }
        Collections.sort(millis);
        System.out.printf("POI's own extractor on %s: runs %d, median %.1f ms (%d characters)%n", file.getName(), runs,
                millis.get(millis.size() / 2), length);
    }
}
