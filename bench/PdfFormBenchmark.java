// PDF form benchmarks on the hosted side, run with the built classes and Debian's jars:
//   java -cp build/java/classes:/usr/share/java/itext.jar:/usr/share/java/bcprov.jar bench/PdfFormBenchmark.java make FORM PAGES
//       writes a form of 100 text fields to FORM and a 500-page text document to PAGES
//   ... bench/PdfFormBenchmark.java direct FORM ROUNDS
//       fills and flattens the 100 fields with the library's own calls; prints the first (cold)
//       round and the median of the rounds after five more of warming up
//   ... bench/PdfFormBenchmark.java text PAGES
//       the plain text of every page through PdfModel: time and peak heap
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.pdf.PdfModel;
import com.lowagie.text.Document;
import com.lowagie.text.PageSize;
import com.lowagie.text.Paragraph;
import com.lowagie.text.Rectangle;
import com.lowagie.text.pdf.AcroFields;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfStamper;
import com.lowagie.text.pdf.PdfWriter;
import com.lowagie.text.pdf.TextField;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.io.Reader;
import java.lang.management.ManagementFactory;
import java.lang.management.MemoryPoolMXBean;
import java.lang.management.MemoryType;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Properties;

public class PdfFormBenchmark {
    static final int FIELDS = 100;

    public static void main(String[] args) throws Exception {
        switch (args[0]) {
            case "make" -> {
                makeForm(Path.of(args[1]));
                makePages(Path.of(args[2]), 500);
            }
            case "direct" -> direct(Files.readAllBytes(Path.of(args[1])), Integer.parseInt(args[2]));
            case "text" -> text(new File(args[1]));
            default -> throw new IllegalArgumentException(args[0]);
        }
    }

    static void makeForm(Path target) throws Exception {
        try (OutputStream out = new FileOutputStream(target.toFile())) {
            Document document = new Document(PageSize.A4);
            PdfWriter writer = PdfWriter.getInstance(document, out);
            document.open();
            document.add(new Paragraph("Benchmark form"));
            for (int i = 0; i < FIELDS; i++) {
                float x = 40 + (i / 50) * 270, y = 60 + (i % 50) * 14;
                writer.addAnnotation(new TextField(writer, new Rectangle(x, y, x + 250, y + 12), "field" + i)
                        .getTextField());
            }
            document.close();
        }
    }

    static void makePages(Path target, int pages) throws Exception {
        try (OutputStream out = new FileOutputStream(target.toFile())) {
            Document document = new Document(PageSize.A4);
            PdfWriter.getInstance(document, out);
            document.open();
            for (int page = 1; page <= pages; page++) {
                for (int line = 0; line < 40; line++) {
                    document.add(new Paragraph("Page " + page + " line " + line
                            + ": the quick brown fox jumps over the lazy dog"));
                }
                document.newPage();
            }
            document.close();
        }
    }

    /** The fill the plug-in makes, with the library's calls alone: parse, set, flatten, write. */
    static void direct(byte[] form, int rounds) throws Exception {
        List<Double> times = new ArrayList<>();
        double cold = 0;
        for (int round = 0; round < rounds + 5; round++) {
            long start = System.nanoTime();
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            PdfStamper stamper = new PdfStamper(new PdfReader(form), out);
            stamper.setFormFlattening(true);
            AcroFields fields = stamper.getAcroFields();
            for (int i = 0; i < FIELDS; i++) {
                fields.setField("field" + i, "value " + i);
            }
            stamper.close();
            double took = (System.nanoTime() - start) / 1e6;
            if (round == 0) {
                cold = took;
            }
            if (round >= 5) {
                times.add(took);
            }
        }
        Collections.sort(times);
        System.out.printf("direct library fill and flatten of %d fields: cold %.2f ms; warm rounds %d, median %.2f ms%n",
                FIELDS, cold, rounds, times.get(times.size() / 2));
    }

    static void text(File pages) throws Exception {
        System.gc();
        for (MemoryPoolMXBean pool : ManagementFactory.getMemoryPoolMXBeans()) {
            pool.resetPeakUsage();
        }
        long start = System.nanoTime();
        long characters = 0;
        try (PdfModel model = new PdfModel(new Properties())) {
            model.setInput(new InputStreamInfo(pages));
            try (Reader text = model.getText()) {
                char[] buffer = new char[8192];
                for (int n; (n = text.read(buffer)) != -1; ) {
                    characters += n;
                }
            }
        }
        double ms = (System.nanoTime() - start) / 1e6;
        long peak = 0;
        for (MemoryPoolMXBean pool : ManagementFactory.getMemoryPoolMXBeans()) {
            if (pool.getType() == MemoryType.HEAP) {
                peak += pool.getPeakUsage().getUsed();
            }
        }
        System.out.printf("text of %s (%d bytes): %.0f ms, %d characters, peak heap %.1f MB%n", pages.getName(),
                pages.length(), ms, characters, peak / 1048576.0);
    }
}
