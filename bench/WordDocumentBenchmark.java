import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.ModelFactory;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.word.DocModel;
import com.kivro.quillet.pkg.SafeXml;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.Reader;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Properties;
import java.util.function.Supplier;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;
import org.w3c.dom.Document;
import org.w3c.dom.NodeList;

/**
 * Word documents, timed in one run:
 *  1. the plain text of a .docx whose document.xml is about 5 MB as text extraction reads it,
 *     beside a bare DOM parse of document.xml with a walk over its text elements (cold: the first
 *     call of each; warm: in turns after a warm-up), and beside POI's XWPFWordExtractor when it is
 *     on the class path;
 *  2. load, write 100 controls and save a template of about 1 MB; then 20 saves of one document
 *     with a write before each, to show a save does not grow with the number of saves.
 *
 *   java -cp BUILD/java/classes:/usr/share/java/poi.jar:/usr/share/java/poi-ooxml.jar:\
 *     /usr/share/java/poi-ooxml-schemas.jar:/usr/share/java/xmlbeans.jar:/usr/share/java/commons-collections4.jar:\
 *     /usr/share/java/commons-compress.jar bench/WordDocumentBenchmark.java [RUNS [DOCX [text]]]
 * With DOCX, the 5 MB document is also written there, for word_text_benchmark to time
 * QuilletFileAsText of the same file through the plug-in; with "text" only the text is timed.
 */
public class WordDocumentBenchmark {
    private static final String W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

    public static void main(String[] args) throws Exception {
        int runs = args.length > 0 ? Integer.parseInt(args[0]) : 7;
        byte[] big = docx(body(5_000_000, 0));
        byte[] template = docx(body(1_000_000, 100));
        if (args.length > 1) {
            Files.write(Path.of(args[1]), big);
        }
        System.out.printf("document.xml: %.1f MB (text), %.1f MB (template); runs %d%n",
                entry(big, "word/document.xml").length / 1e6, entry(template, "word/document.xml").length / 1e6, runs);

        // Cold: the first call of each in this fresh VM, ours first, so the peer finds the JDK's
        // parser classes loaded already.
        long[] coldOurs = timed(() -> extractedText(big));
        long[] coldPeer = timed(() -> domText(big));
        System.out.printf("cold (first call): text extraction %.1f ms (CPU %.1f ms), bare DOM parse and walk %.1f ms"
                + " (CPU %.1f ms)%n", coldOurs[0] / 1e6, coldOurs[1] / 1e6, coldPeer[0] / 1e6, coldPeer[1] / 1e6);
        String modelText = extractedText(big);
        String domText = domText(big);
        interleaved("text extraction", () -> extractedText(big), "bare DOM parse and walk", () -> domText(big),
                Math.max(runs, 15));
        System.out.println("  same words as the DOM walk: " + words(domText).equals(words(modelText)));
        System.out.println("  same text as the loaded document: " + modelText.equals(modelText(big)));
        String poiText;
        try {
            poiText = poiText(big);
        } catch (ReflectiveOperationException | LinkageError e) {
            Throwable cause = e.getCause() == null ? e : e.getCause();
            System.out.println("POI XWPFWordExtractor: cannot run here (" + cause + ")");
            poiText = null;
        }
        if (poiText != null) {
            report("POI XWPFWordExtractor", runs, () -> poiText(big));
            System.out.println("  same words as DocModel: " + words(poiText).equals(words(modelText)));
        }

        if (args.length > 2 && args[2].equals("text")) {
            return;
        }
        report("load, write 100 controls, save (1 MB template)", runs, () -> {
            try (DocModel doc = open(template)) {
                for (int i = 0; i < 100; i++) {
                    doc.writeValue("F" + i, "value " + i + " & <more>");
                }
                ByteArrayOutputStream out = new ByteArrayOutputStream();
                doc.writeToOutput(out);
                return out.size();
            }
        });
        try (DocModel doc = open(template)) {
            double[] millis = new double[20];
            for (int i = 0; i < millis.length; i++) {
                doc.writeValue("F" + (i % 100), "save " + i);
                long start = System.nanoTime();
                doc.writeToOutput(new ByteArrayOutputStream());
                millis[i] = (System.nanoTime() - start) / 1e6;
            }
            System.out.printf("20 saves of one document, a write before each: first %.1f ms, saves 2-5 %.1f ms,"
                    + " saves 16-20 %.1f ms (mean)%n", millis[0], mean(millis, 1, 5), mean(millis, 15, 20));
        }
    }

    interface Work {
        Object run() throws Exception;
    }

    private static final java.lang.management.ThreadMXBean THREADS = java.lang.management.ManagementFactory.getThreadMXBean();

    /** Wall and CPU nanoseconds of one call. */
    private static long[] timed(Work work) throws Exception {
        long cpu = THREADS.getCurrentThreadCpuTime();
        long start = System.nanoTime();
        work.run();
        return new long[] {System.nanoTime() - start, THREADS.getCurrentThreadCpuTime() - cpu};
    }

    /**
     * Warm figures: both warmed up for three seconds at least, then timed in turns, so a change
     * of the machine's speed touches both; the ratio is taken round by round. On a shared machine
     * the thread's CPU time shows the work better than the wall clock.
     */
    private static void interleaved(String ours, Work our, String peer, Work their, int rounds) throws Exception {
        long warmUpEnd = System.nanoTime() + 3_000_000_000L;
        for (int i = 0; i < 5 || System.nanoTime() < warmUpEnd; i++) {
            our.run();
            their.run();
        }
        double[][] figures = new double[6][rounds];
        for (int i = 0; i < rounds; i++) {
            long[] a = timed(our);
            long[] b = timed(their);
            figures[0][i] = a[0] / 1e6;
            figures[1][i] = a[1] / 1e6;
            figures[2][i] = b[0] / 1e6;
            figures[3][i] = b[1] / 1e6;
            figures[4][i] = (double) a[0] / b[0];
            figures[5][i] = (double) a[1] / b[1];
        }
        for (double[] f : figures) {
            Arrays.sort(f);
        }
        int m = rounds / 2;
        System.out.printf("warm, %d rounds in turns: %s median %.1f ms (CPU %.1f ms); %s median %.1f ms (CPU %.1f ms)%n",
                rounds, ours, figures[0][m], figures[1][m], peer, figures[2][m], figures[3][m]);
        System.out.printf("  ours / peer, round by round: wall median %.2f (min %.2f, max %.2f), CPU median %.2f"
                + " (min %.2f, max %.2f)%n", figures[4][m], figures[4][0], figures[4][rounds - 1], figures[5][m],
                figures[5][0], figures[5][rounds - 1]);
    }

    private static void report(String what, int runs, Work work) throws Exception {
        for (int i = 0; i < 2; i++) {
            work.run();
        }
        double[] millis = new double[runs];
        for (int i = 0; i < runs; i++) {
            long start = System.nanoTime();
            work.run();
            millis[i] = (System.nanoTime() - start) / 1e6;
        }
        Arrays.sort(millis);
        System.out.printf("%s: median %.1f ms, min %.1f ms, max %.1f ms%n", what, millis[runs / 2], millis[0],
                millis[runs - 1]);
    }

    private static double mean(double[] values, int from, int to) {
        double sum = 0;
        for (int i = from; i < to; i++) {
            sum += values[i];
        }
        return sum / (to - from);
    }

    private static DocModel open(byte[] docx) throws Exception {
        DocModel doc = new DocModel(new Properties());
        doc.setInput(new InputStreamInfo(new ByteArrayInputStream(docx), "bench.docx", docx.length, null));
        return doc;
    }

    /** The text as text extraction reads it: the Word kind opened only for its text. */
    private static String extractedText(byte[] docx) throws Exception {
        InputStreamInfo input = new InputStreamInfo(new ByteArrayInputStream(docx), "bench.docx", docx.length, null);
        try (QuilletModel doc = ModelFactory.modelForInput(input, new Properties(), false, ModelFactory.Purpose.TEXT);
                Reader r = doc.getText()) {
            return readAll(r);
        }
    }

    /** The text of the loaded document, its trees walked. */
    private static String modelText(byte[] docx) throws Exception {
        try (DocModel doc = open(docx); Reader r = doc.getText()) {
            return readAll(r);
        }
    }

    private static String readAll(Reader r) throws IOException {
        StringBuilder text = new StringBuilder();
        char[] buf = new char[65536];
        int n;
        while ((n = r.read(buf)) > 0) {
            text.append(buf, 0, n);
        }
        return text.toString();
    }

    private static String domText(byte[] docx) throws Exception {
        Document document = SafeXml.parse(new ByteArrayInputStream(entry(docx, "word/document.xml")), true);
        NodeList texts = document.getElementsByTagNameNS(W, "t");
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < texts.getLength(); i++) {
            text.append(texts.item(i).getTextContent()).append(' ');
        }
        return text.toString();
    }

    /** Through reflection, so the benchmark compiles without POI's OOXML jars. */
    private static String poiText(byte[] docx) throws Exception {
        Class<?> documentClass = Class.forName("org.apache.poi.xwpf.usermodel.XWPFDocument");
        Class<?> extractorClass = Class.forName("org.apache.poi.xwpf.extractor.XWPFWordExtractor");
        Object document = documentClass.getConstructor(InputStream.class).newInstance(new ByteArrayInputStream(docx));
        Object extractor = extractorClass.getConstructor(documentClass).newInstance(document);
        Method getText = extractorClass.getMethod("getText");
        String text = (String) getText.invoke(extractor);
        ((AutoCloseable) extractor).close();
        return text;
    }

    private static java.util.List<String> words(String text) {
        return Arrays.asList(text.trim().split("\\s+"));
    }

    /** Paragraphs of words with a table every 50 paragraphs, and the given number of run controls. */
    private static String body(int size, int controls) {
        StringBuilder body = new StringBuilder(size + 4096);
        java.util.Random random = new java.util.Random(11);
        int paragraph = 0;
        while (body.length() < size) {
            if (paragraph < controls) {
                body.append("<w:p><w:r><w:t xml:space=\"preserve\">Field ").append(paragraph).append(": </w:t></w:r>")
                        .append("<w:sdt><w:sdtPr><w:tag w:val=\"F").append(paragraph).append("\"/></w:sdtPr><w:sdtContent>")
                        .append("<w:r><w:t>placeholder</w:t></w:r></w:sdtContent></w:sdt></w:p>");
            } else if (paragraph % 50 == 49) {
                body.append("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell one</w:t></w:r></w:p></w:tc>")
                        .append("<w:tc><w:p><w:r><w:t>cell two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
            } else {
                body.append("<w:p><w:pPr><w:spacing w:after=\"120\"/></w:pPr>");
                for (int r = 0; r < 4; r++) {
                    body.append("<w:r><w:rPr><w:sz w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">");
                    for (int w = 0; w < 8; w++) {
                        body.append("word").append(Integer.toString(random.nextInt(5000), 36)).append(' ');
                    }
                    body.append("</w:t></w:r>");
                }
                body.append("</w:p>");
            }
            paragraph++;
        }
        return body.toString();
    }

    private static byte[] docx(String body) throws IOException {
        String[][] parts = {
            {"[Content_Types].xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                    + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    + "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                    + "officedocument.wordprocessingml.document.main+xml\"/></Types>"},
            {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                    + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    + "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    + "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
            {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\""
                    + W + "\"><w:body>" + body + "</w:body></w:document>"},
        };
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(out)) {
            for (String[] p : parts) {
                zip.putNextEntry(new ZipEntry(p[0]));
                zip.write(p[1].getBytes(StandardCharsets.UTF_8));
                zip.closeEntry();
            }
        }
        return out.toByteArray();
    }

    private static byte[] entry(byte[] zip, String name) throws IOException {
        try (ZipInputStream in = new ZipInputStream(new ByteArrayInputStream(zip))) {
            ZipEntry e;
            while ((e = in.getNextEntry()) != null) {
                if (e.getName().equals(name)) {
                    return in.readAllBytes();
                }
            }
        }
        throw new IOException("no " + name);
    }
}
