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
 * Workbook cells through WorkbookModel:
 *   1. write 10,000 cells (half numbers, half texts) into an empty workbook and save it;
 *   2. read 100,000 cells of one sheet, and read one cell many times in sheets of 10,000 and
 *      100,000 cells: the time per read stays the same, so a read does not walk the sheet.
 *   java -cp BUILD/java/classes bench/WorkbookBenchmark.java [RUNS [EMPTY-WORKBOOK-TO-WRITE]]
 * With a second argument, an empty workbook is also written there for workbook_benchmark.
 */
public class WorkbookBenchmark {
    public static void main(String[] args) throws Exception {
        int runs = args.length > 0 ? Integer.parseInt(args[0]) : 7;
        java.util.logging.LogManager.getLogManager().reset();
        byte[] empty = emptyWorkbook();
        if (args.length > 1) {
            java.nio.file.Files.write(java.nio.file.Path.of(args[1]), empty);
        }

        double[] write = new double[runs];
        byte[] saved = null;
        for (int i = -5; i < runs; i++) { // five warm-up runs
            long start = System.nanoTime();
            saved = writeCells(empty, 100, 100);
            if (i >= 0) {
                write[i] = (System.nanoTime() - start) / 1e6;
            }
        }
        Arrays.sort(write);
        System.out.printf("write 10,000 cells and save: median %.1f ms, min %.1f ms (%d runs, %d bytes)%n",
                write[runs / 2], write[0], runs, saved.length);

        byte[] small = writeCells(empty, 100, 100);
        byte[] large = writeCells(empty, 1000, 100);
        for (int warm = 0; warm < 3; warm++) {
            try (WorkbookModel book = open(small)) {
                for (int row = 1; row <= 100; row++) {
                    for (int col = 0; col < 100; col++) {
                        book.readValue(column(col) + row);
                    }
                }
            }
        }
        try (WorkbookModel book = open(large)) {
            long start = System.nanoTime();
            long cells = 0;
            for (int row = 1; row <= 1000; row++) {
                for (int col = 0; col < 100; col++) {
                    if (book.readValue(column(col) + row) != null) {
                        cells++;
                    }
                }
            }
            double ms = (System.nanoTime() - start) / 1e6;
            System.out.printf("read %d cells of one sheet: %.1f ms, %.2f us per cell%n", cells, ms, ms * 1000 / cells);
        }
        for (byte[] workbook : new byte[][] {small, large}) {
            try (WorkbookModel book = open(workbook)) {
                String last = workbook == small ? "CV100" : "CV1000";
                book.readValue(last);
                int reads = 200_000;
                long start = System.nanoTime();
                for (int i = 0; i < reads; i++) {
                    book.readValue(last);
                }
                double ms = (System.nanoTime() - start) / 1e6;
                System.out.printf("read the last cell of a %s-cell sheet %d times: %.3f us per read%n",
                        workbook == small ? "10,000" : "100,000", reads, ms * 1000 / reads);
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
