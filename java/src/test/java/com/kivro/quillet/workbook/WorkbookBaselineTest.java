package com.kivro.quillet.workbook;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.time.LocalDate;
import java.time.LocalTime;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import javax.xml.parsers.DocumentBuilderFactory;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.w3c.dom.Attr;
import org.w3c.dom.Document;
import org.w3c.dom.NamedNodeMap;
import org.w3c.dom.Node;

/**
 * Every workbook fixture read cell by cell, written, saved and read again, against what the
 * tree-based model of the first release read and saved (kept under baseline/, one folder a
 * workbook): the same values, and the same saved parts once parsed (attribute order, namespace
 * declarations and the XML declaration aside). {@link #main} writes the baseline afresh.
 */
class WorkbookBaselineTest {
    private static final String BASE = "baseline/";
    private static final String[] BOOKS = {"invoice-styles.xlsx", "macro-links.xlsm", "report-export.xlsx",
        "team-survey.xlsx", "unit-conversion.xlsx", "invoice-sample.xlsx", "standard.xlsx", "bare.xlsx",
        "prefixed.xlsx"};
    private static final int ROWS = 45;
    private static final int COLUMNS = 30;

    static String[] books() {
        return BOOKS;
    }

    @ParameterizedTest
    @MethodSource("books")
    void readsAndSavesAsBefore(String book) throws Exception {
        Map<String, String> now = run(resource(book + "/input"), cellsToWrite(book));
        for (Map.Entry<String, String> expected : expected(book).entrySet()) {
            assertEquals(expected.getValue(), now.get(expected.getKey()), book + ": " + expected.getKey());
        }
        assertEquals(expected(book).keySet(), now.keySet(), book);
    }

    /**
     * Reads every cell of every sheet, writes a text, a number, a date, a time and a boolean into
     * the first sheet (over cells that are there and new ones) and the fixture's own cells, saves,
     * and reads every cell again. Returns the two readings and each saved part, by name.
     */
    static Map<String, String> run(byte[] input, List<String> ownCells) throws Exception {
        Map<String, String> out = new TreeMap<>();
        byte[] saved;
        try (WorkbookModel book = WorkbookTesting.open(input)) {
            out.put("values before", readAll(book));
            book.writeValue("A1", "Overwritten & <new> \u00fc\u4e2d \"q\"");
            book.writeValue("B2", new BigDecimal("123.25"));
            book.writeValue("C5", LocalDate.of(2024, 2, 29));
            book.writeValue("E2", LocalTime.of(13, 45, 30));
            book.writeValue("D7", Boolean.TRUE);
            book.writeValue("AB30", "far cell ");
            book.writeValue("F3", "");
            for (String cell : ownCells) {
                book.writeValue(cell, new BigDecimal("7.5"));
            }
            saved = WorkbookTesting.save(book);
            out.put("values after", readAll(book));
        }
        try (ZipInputStream zip = new ZipInputStream(new ByteArrayInputStream(saved))) {
            ZipEntry e;
            while ((e = zip.getNextEntry()) != null) {
                out.put("part " + e.getName(), canonical(zip.readAllBytes()));
            }
        }
        try (WorkbookModel again = WorkbookTesting.open(saved)) {
            out.put("values reopened", readAll(again));
        }
        return out;
    }

    private static String readAll(WorkbookModel book) throws Exception {
        StringBuilder text = new StringBuilder();
        for (String sheet : book.getFieldList()) {
            for (int row = 1; row <= ROWS; row++) {
                for (int col = 1; col <= COLUMNS; col++) {
                    String name = sheet + "!" + CellName.columnLetters(col) + row;
                    Object value;
                    try {
                        value = book.readValue(name);
                    } catch (Exception e) {
                        value = "failed: " + e.getMessage();
                    }
                    if (value != null) {
                        text.append(name).append(" = ").append(value.getClass().getSimpleName()).append(' ')
                                .append(value).append('\n');
                    }
                }
            }
        }
        return text.toString();
    }

    /** A part parsed and written out plainly: attributes sorted, no declarations; other bytes by digest. */
    static String canonical(byte[] bytes) throws Exception {
        String start = new String(bytes, 0, Math.min(bytes.length, 200), StandardCharsets.UTF_8).stripLeading();
        if (!start.startsWith("<")) {
            return "sha-256 " + HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes)) + "\n";
        }
        DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
        factory.setNamespaceAware(true);
        Document doc = factory.newDocumentBuilder().parse(new ByteArrayInputStream(bytes));
        StringBuilder text = new StringBuilder();
        write(doc.getDocumentElement(), text);
        return text.toString();
    }

    private static void write(Node node, StringBuilder text) {
        switch (node.getNodeType()) {
            case Node.ELEMENT_NODE: {
                text.append("<{").append(node.getNamespaceURI()).append('}').append(node.getLocalName());
                NamedNodeMap attributes = node.getAttributes();
                TreeMap<String, String> sorted = new TreeMap<>();
                for (int i = 0; i < attributes.getLength(); i++) {
                    Attr a = (Attr) attributes.item(i);
                    if (!"http://www.w3.org/2000/xmlns/".equals(a.getNamespaceURI())) {
                        sorted.put("{" + a.getNamespaceURI() + "}" + a.getLocalName(), a.getValue());
                    }
                }
                sorted.forEach((k, v) -> text.append(' ').append(k).append("=\"").append(escape(v)).append('"'));
                text.append('>');
                for (Node n = node.getFirstChild(); n != null; n = n.getNextSibling()) {
                    write(n, text);
                }
                text.append("</").append(node.getLocalName()).append(">\n");
                break;
            }
            case Node.TEXT_NODE:
            case Node.CDATA_SECTION_NODE:
                text.append(escape(node.getNodeValue()));
                break;
            case Node.COMMENT_NODE:
                text.append("<!--").append(node.getNodeValue()).append("-->");
                break;
            case Node.PROCESSING_INSTRUCTION_NODE:
                text.append("<?").append(node.getNodeName()).append(' ').append(node.getNodeValue()).append("?>");
                break;
            default:
                break;
        }
    }

    private static String escape(String s) {
        StringBuilder out = new StringBuilder();
        for (char c : s.toCharArray()) {
            if (c == '&' || c == '<' || c == '>' || c == '"' || c < 0x20 && c != '\n') {
                out.append("&#").append((int) c).append(';');
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    private static List<String> cellsToWrite(String book) throws IOException {
        List<String> cells = new ArrayList<>();
        byte[] sidecar = optionalResource(book + "/cells");
        if (sidecar != null) {
            for (String line : new String(sidecar, StandardCharsets.UTF_8).split("\n")) {
                if (!line.isBlank() && !line.startsWith("#")) {
                    cells.add(line.trim());
                }
            }
        }
        return cells;
    }

    /** The baseline: sections "== key" followed by their text. */
    private static Map<String, String> expected(String book) throws IOException {
        String all = new String(resource(book + "/expected.txt"), StandardCharsets.UTF_8);
        Map<String, String> sections = new TreeMap<>();
        for (String section : all.split("(?m)^== ")) {
            if (!section.isEmpty()) {
                int eol = section.indexOf('\n');
                sections.put(section.substring(0, eol), section.substring(eol + 1));
            }
        }
        return sections;
    }

    private static byte[] resource(String name) throws IOException {
        byte[] bytes = optionalResource(name);
        if (bytes == null) {
            throw new IOException("no test resource " + BASE + name);
        }
        return bytes;
    }

    private static byte[] optionalResource(String name) throws IOException {
        try (InputStream in = WorkbookBaselineTest.class.getResourceAsStream(BASE + name)) {
            return in == null ? null : in.readAllBytes();
        }
    }

    /**
     * Writes the baseline: WorkbookBaselineTest CORPUS-FOLDER SAMPLE OUT-FOLDER, the corpus made by
     * tests/fixtures/make_workbook_corpus.py and the sample docs/samples/invoice.xlsx.
     */
    public static void main(String[] args) throws Exception {
        Path corpus = Path.of(args[0]);
        Path out = Path.of(args[2]);
        Map<String, byte[]> inputs = new TreeMap<>();
        for (String book : BOOKS) {
            Path file = corpus.resolve(book);
            if (Files.isRegularFile(file)) {
                inputs.put(book, Files.readAllBytes(file));
                Path cells = corpus.resolve(book + ".cells");
                if (Files.isRegularFile(cells)) {
                    Files.createDirectories(out.resolve(book));
                    Files.copy(cells, out.resolve(book).resolve("cells"));
                }
            }
        }
        inputs.put("invoice-sample.xlsx", Files.readAllBytes(Path.of(args[1])));
        inputs.put("standard.xlsx", WorkbookFixtures.standard());
        inputs.put("bare.xlsx", WorkbookFixtures.bare());
        inputs.put("prefixed.xlsx", prefixed());
        for (Map.Entry<String, byte[]> input : inputs.entrySet()) {
            Path folder = out.resolve(input.getKey());
            Files.createDirectories(folder);
            Files.write(folder.resolve("input"), input.getValue());
            StringBuilder text = new StringBuilder();
            run(input.getValue(), cellsToWrite(folder)).forEach((k, v) -> text.append("== ").append(k).append('\n')
                    .append(v));
            Files.writeString(folder.resolve("expected.txt"), text);
        }
    }

    private static List<String> cellsToWrite(Path folder) {
        try {
            Path file = folder.resolve("cells");
            List<String> cells = new ArrayList<>();
            if (Files.isRegularFile(file)) {
                for (String line : Files.readAllLines(file)) {
                    if (!line.isBlank() && !line.startsWith("#")) {
                        cells.add(line.trim());
                    }
                }
            }
            return cells;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /**
     * A sheet written with a prefix for the main namespace, markup of later versions (row heights
     * in another namespace, extension lists, an alternate content block), comments, an unnumbered
     * row and unnumbered cells, rich inline text and a shared formula.
     */
    static byte[] prefixed() {
        String main = WorkbookFixtures.MAIN;
        String sheet = "<x:worksheet xmlns:x=\"" + main + "\" xmlns:r=\"" + WorkbookFixtures.R + "\""
                + " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
                + " xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" mc:Ignorable=\"x14ac\">"
                + "<x:dimension ref=\"A1:D3\"/><x:sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"
                + "<x:sheetData><!-- rows follow -->"
                + "<x:row r=\"1\" spans=\"1:4\" x14ac:dyDescent=\"0.25\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:r>"
                + "<x:t xml:space=\"preserve\">Rich </x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>text</x:t></x:r></x:is>"
                + "</x:c><x:c r=\"B1\"><x:v>1</x:v></x:c><x:c r=\"C1\"><x:f t=\"shared\" ref=\"C1:C3\" si=\"0\">B1*2"
                + "</x:f><x:v>2</x:v></x:c><x:c r=\"D1\" t=\"e\"><x:v>#DIV/0!</x:v></x:c></x:row>"
                + "<x:row ht=\"20\" customHeight=\"1\"><x:c><x:v>2.5</x:v></x:c><x:c><x:v>3</x:v></x:c>"
                + "<x:c r=\"C2\"><x:f t=\"shared\" si=\"0\"/><x:v>6</x:v></x:c></x:row>"
                + "<x:row r=\"3\" s=\"0\"><x:c r=\"B3\" t=\"str\"><x:f>\"a\"&amp;\"&lt;b&gt;\"</x:f><x:v>a&lt;b&gt;</x:v>"
                + "</x:c><x:c r=\"C3\"><x:f t=\"shared\" si=\"0\"/><x:v>0</x:v></x:c><x:extLst><x:ext uri=\"{X}\">"
                + "<y xmlns=\"urn:own\">kept</y></x:ext></x:extLst></x:row>"
                + "</x:sheetData><mc:AlternateContent><mc:Choice Requires=\"x14ac\"><x:ignoredErrors/></mc:Choice>"
                + "</mc:AlternateContent><x:pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\""
                + " header=\"0.3\" footer=\"0.3\"/></x:worksheet>";
        return new WorkbookFixtures.Builder().sheet("Prefixed", "sheet1.xml", sheet)
                .part("xl/styles.xml", "styles", WorkbookFixtures.styles())
                .build();
    }
}
