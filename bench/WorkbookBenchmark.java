import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.workbook.WorkbookModel;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Properties;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * Workbook cells through WorkbookModel, beside openpyxl and libxlsxwriter timed in the same run:
 *   1. write 10,000 cells (half numbers, half texts) into an empty workbook and save it: the
 *      first call of this fresh VM (cold; the peers' first job in their fresh processes), then
 *      interleaved rounds (warm: each side's median, and the median of the rounds' ratios);
 *   2. read one cell: the first read of a loaded workbook, then 200,000 reads of the last cell
 *      of sheets of 10,000 and 100,000 cells (the time per read stays the same, so a read does
 *      not walk the sheet), and 100,000 cells of one sheet each once.
 *   java -cp BUILD/java/classes bench/WorkbookBenchmark.java [ROUNDS [EMPTY-WORKBOOK [XLSXWRITER-PEER]]]
 * Run from the source folder (the openpyxl peer is bench/workbook_peers.py); with a second
 * argument an empty workbook is also written there for workbook_benchmark; the third is
 * BUILD/bench/xlsxwriter_peer. A peer that cannot start is left out, saying why.
 */
public class WorkbookBenchmark {
    public static void main(String[] args) throws Exception {
        int rounds = args.length > 0 ? Integer.parseInt(args[0]) : 15;
        java.util.logging.LogManager.getLogManager().reset();
        byte[] empty = emptyWorkbook();
        if (args.length > 1) {
            java.nio.file.Files.write(java.nio.file.Path.of(args[1]), empty);
        }
        java.nio.file.Path peerOut = java.nio.file.Files.createTempFile("xlsxwriter-peer", ".xlsx");
        // Debian's python3 has openpyxl as a package; a python3 of its own earlier on the path may not.
        String python = java.nio.file.Files.isExecutable(java.nio.file.Path.of("/usr/bin/python3")) ? "/usr/bin/python3" : "python3";
        Peer openpyxl = Peer.start("openpyxl", python, "bench/workbook_peers.py");
        Peer xlsxwriter = args.length > 2 ? Peer.start("libxlsxwriter", args[2], peerOut.toString()) : null;

        double[] cold = new double[3];
        long start = System.nanoTime();
        byte[] saved = writeCells(empty, 100, 100);
        cold[0] = (System.nanoTime() - start) / 1e6;
        cold[1] = Peer.time(openpyxl, "write");
        cold[2] = Peer.time(xlsxwriter, "write");
        System.out.printf("write 10,000 cells and save, cold (first call): ours %.1f ms, openpyxl %s, libxlsxwriter %s%n",
                cold[0], shown(cold[1]), shown(cold[2]));

        for (int i = 0; i < 10; i++) { // warm-up rounds, not counted
            writeCells(empty, 100, 100);
            Peer.time(openpyxl, "write");
            Peer.time(xlsxwriter, "write");
        }
        double[][] warm = new double[3][rounds];
        double[][] ratios = new double[2][rounds];
        for (int i = 0; i < rounds; i++) {
            start = System.nanoTime();
            saved = writeCells(empty, 100, 100);
            warm[0][i] = (System.nanoTime() - start) / 1e6;
            warm[1][i] = Peer.time(openpyxl, "write");
            warm[2][i] = Peer.time(xlsxwriter, "write");
            ratios[0][i] = warm[0][i] / warm[1][i];
            ratios[1][i] = warm[0][i] / warm[2][i];
        }
        System.out.printf("write 10,000 cells and save, warm (median of %d interleaved rounds): ours %.1f ms"
                + " (%d bytes), openpyxl %s, libxlsxwriter %s; ours/openpyxl %.2f, ours/libxlsxwriter %.2f"
                + " (medians of the rounds' ratios)%n", rounds, median(warm[0]), saved.length, shown(median(warm[1])),
                shown(median(warm[2])), median(ratios[0]), median(ratios[1]));

        byte[] small = writeCells(empty, 100, 100);
        byte[] large = writeCells(empty, 1000, 100);
        for (byte[] workbook : new byte[][] {small, large}) {
            String last = workbook == small ? "CV100" : "CV1000";
            String size = workbook == small ? "10,000" : "100,000";
            java.nio.file.Path file = java.nio.file.Files.createTempFile("workbook-bench", ".xlsx");
            java.nio.file.Files.write(file, workbook);
            int reads = 200_000;
            start = System.nanoTime();
            try (WorkbookModel book = open(workbook)) {
                double load = (System.nanoTime() - start) / 1e6;
                start = System.nanoTime();
                book.readValue(last);
                double first = (System.nanoTime() - start) / 1e3;
                for (int i = 0; i < reads; i++) { // warm-up, not counted
                    book.readValue(last);
                }
                start = System.nanoTime();
                for (int i = 0; i < reads; i++) {
                    book.readValue(last);
                }
                double per = (System.nanoTime() - start) / 1e3 / reads;
                String peer = openpyxl == null ? null : openpyxl.ask("read " + file + " " + last + " " + reads);
                String[] theirs = peer == null ? null : peer.trim().split(" ");
                System.out.printf("read %s of a %s-cell sheet: load ours %.1f ms, openpyxl %s; first read ours %.1f us,"
                        + " openpyxl %s; warm (%d reads) ours %.3f us, openpyxl %s per read; ours/openpyxl %s%n",
                        last, size, load, theirs == null ? "-" : theirs[0] + " ms", first,
                        theirs == null ? "-" : theirs[1] + " us", reads, per,
                        theirs == null ? "-" : theirs[2] + " us",
                        theirs == null ? "-" : String.format("%.2f", per / Double.parseDouble(theirs[2])));
            }
            java.nio.file.Files.delete(file);
        }
        try (WorkbookModel book = open(large)) {
            start = System.nanoTime();
            long cells = 0;
            for (int row = 1; row <= 1000; row++) {
                for (int col = 0; col < 100; col++) {
                    if (book.readValue(column(col) + row) != null) {
                        cells++;
                    }
                }
            }
            double ms = (System.nanoTime() - start) / 1e6;
            System.out.printf("read %d cells of one sheet, each once: %.1f ms, %.2f us per cell%n", cells, ms,
                    ms * 1000 / cells);
        }
        Peer.stop(openpyxl);
        Peer.stop(xlsxwriter);
        java.nio.file.Files.deleteIfExists(peerOut);
    }

    static String shown(double ms) {
        return Double.isNaN(ms) ? "-" : String.format("%.1f ms", ms);
    }

    static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        return sorted[sorted.length / 2];
    }

    /** A peer process answering one line a job. */
    static final class Peer {
        final Process process;
        final java.io.BufferedReader answers;
        final java.io.PrintWriter jobs;

        private Peer(Process process) {
            this.process = process;
            this.answers = new java.io.BufferedReader(new java.io.InputStreamReader(process.getInputStream(),
                    StandardCharsets.UTF_8));
            this.jobs = new java.io.PrintWriter(process.getOutputStream(), true, StandardCharsets.UTF_8);
        }

        static Peer start(String name, String... command) {
            try {
                Process process = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
                return new Peer(process);
            } catch (IOException e) {
                System.out.println(name + " left out: " + e.getMessage());
                return null;
            }
        }

        String ask(String job) throws IOException {
            jobs.println(job);
            return answers.readLine();
        }

        static double time(Peer peer, String job) throws IOException {
            String answer = peer == null ? null : peer.ask(job);
            return answer == null ? Double.NaN : Double.parseDouble(answer.trim());
        }

        static void stop(Peer peer) throws InterruptedException {
            if (peer != null) {
                peer.jobs.close();
                peer.process.waitFor();
            }
        }
    }

    static byte[] writeCells(byte[] empty, int rows, int columns) throws Exception {
        try (WorkbookModel book = open(empty)) {
            for (int row = 1; row <= rows; row++) {
                for (int col = 0; col < columns; col++) {
                    String name = column(col) + row;
                    book.writeValue(name, col % 2 == 0 ? (Object) BigDecimal.valueOf(row * 1000L + col, 2)
                            : "text " + row + "/" + col);
                }
            }
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            book.writeToOutput(out);
            return out.toByteArray();
        }
    }

    static WorkbookModel open(byte[] bytes) throws Exception {
        WorkbookModel book = new WorkbookModel(new Properties());
        book.setInput(new InputStreamInfo(new ByteArrayInputStream(bytes), "bench.xlsx", bytes.length, null));
        return book;
    }

    static String column(int index) {
        String letters = "";
        for (int n = index + 1; n > 0; n = (n - 1) / 26) {
            letters = (char) ('A' + (n - 1) % 26) + letters;
        }
        return letters;
    }

    static byte[] emptyWorkbook() throws IOException {
        String main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        String rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        String[][] parts = {
            {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                + "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\""
                + " ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                + "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-"
                + "officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
            {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                + "</Relationships>"},
            {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>"
                + "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                + "relationships\"><Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/"
                + "sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main + "\"><sheetData/></worksheet>"},
        };
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
            for (String[] part : parts) {
                zip.putNextEntry(new ZipEntry(part[0]));
                zip.write(part[1].getBytes(StandardCharsets.UTF_8));
                zip.closeEntry();
            }
        }
        return bytes.toByteArray();
    }
}
