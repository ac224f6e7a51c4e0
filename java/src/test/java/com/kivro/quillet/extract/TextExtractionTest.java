package com.kivro.quillet.extract;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentFixtures;
import com.kivro.quillet.extract.ReadOnlyText;
import com.kivro.testing.LogCapture;
import java.io.File;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.logging.LogRecord;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The text of every format the read-only kind and the text-only kinds read. */
public class TextExtractionTest {
    @TempDir
    Path folder;

    public static String text(String name, byte[] bytes, String type, boolean onlyKnownTypes) throws Exception {
        return Extraction.text(() -> DocumentFixtures.input(name, bytes, type), onlyKnownTypes, () -> name);
    }

    private static byte[] utf8(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    public static final String RTF = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0 Hello \\b world\\b0\\par"
            + "\\trowd\\cellx1000\\cellx2000 North\\cell Pier\\cell\\row}";

    @Test
    void everyFormatGivesItsText() throws Exception {
        Object[][] cases = {
            {"prices.xls", DocumentFixtures.xls(), null, "Item\tPrice\r\tTea\rClosed Sundays\r"},
            {"talk.pptx", DocumentFixtures.pptx(), null, "Secondslide\n\nTenthslide\n\n"},
            {"mail.msg", DocumentFixtures.msg(false), null,
                "From: Ann Quay\nTo: Bob Pier\nCC: Cy Dock\nBCC: \nSubject: Harbour schedule\n\nThe ferry leaves at nine."},
            {"mail.msg", DocumentFixtures.msg(true, "a.pdf", "b c.txt"), null,
                "attachments: (\"a.pdf\", \"b c.txt\")\n\n\nReceived: by harbour\nSubject: Harbour schedule\n\n"
                    + "The ferry leaves at nine."},
            {"note.rtf", utf8(RTF), null, "Hello world\nNorth\nPier"},
            {"note.txt", utf8(RTF), "text/plain", "Hello world\nNorth\nPier"},
            {"page.html", utf8("<html>\n<body><p>Fish &amp; chips</p>\n<p>Two<br>lines</p> 1 < 2</body></html>"),
                null, "Fish &amp; chipsTwolines 1 "},
            {"open.htm", utf8("x < y"), null, "x < y"},
            {"page", utf8("<b>bold</b> text"), "text/html", "bold text"},
            {"data.xml", utf8("<?xml version=\"1.0\"?><a><b>x</b></a>"), null, "<a><b>x</b></a>"},
            {"data.xyz", utf8("any bytes"), null, "any bytes"},
            {"doc.pages", DocumentFixtures.iworkZip("doc/index.xml.gz", DocumentFixtures.PAGES_INDEX, true), null,
                "First\nline\n\nSecond\n\n"},
            {"doc.pages.zip", DocumentFixtures.iworkZip("index.xml", DocumentFixtures.PAGES_INDEX, false), null,
                "First\nline\n\nSecond\n\n"},
            {"talk.key", DocumentFixtures.iworkZip("index.apxl", DocumentFixtures.KEYNOTE_INDEX, false), null,
                "\n  Title\n\n  Body\n\n\n"},
            {"talk.key", DocumentFixtures.iworkZip("index.apxl.gz", DocumentFixtures.KEYNOTE_INDEX, true), null,
                "Title\nBody\n\n"},
            {"budget.numbers.zip", DocumentFixtures.iworkZip("index.xml.gz", DocumentFixtures.NUMBERS_INDEX, true),
                null, "42\nRent\nBudget\n\n"},
            {"base.fp7", new byte[] {(byte) ('H' ^ ReadOnlyText.FP7_TEXT_MASK), (byte) ('i' ^ ReadOnlyText.FP7_TEXT_MASK),
                (byte) (0xE9 ^ ReadOnlyText.FP7_TEXT_MASK)}, null, "Hi\u00e9"},
            {"image.png", new byte[] {1, 2, 3}, null, ""},
            {"empty.txt", new byte[0], null, ""},
        };
        for (Object[] c : cases) {
            assertEquals(c[3], text((String) c[0], (byte[]) c[1], (String) c[2], false), (String) c[0]);
        }
        assertEquals("", text("data.xyz", utf8("any bytes"), null, true), "only known types");
    }

    @Test
    void presentationsAndImagesThroughTheirLibraries() throws Exception {
        String slides = text("deck.ppt", DocumentFixtures.ppt("Harbour", "Ferry times"), null, false);
        assertTrue(slides.contains("Harbour") && slides.contains("Ferry times")
                && slides.indexOf("Harbour") < slides.indexOf("Ferry"), slides);
        String jpeg = text("photo.JPG", DocumentFixtures.jpegWithExif(), null, false);
        assertTrue(jpeg.contains("[Exif IFD0] Make - Quillet Cam\n"), jpeg);
    }

    @Test
    void textFilesAreUtf8WhenValidElseTheWindowsCodePageUnlessAMarkSays() throws Exception {
        Object[][] cases = {
            {"café".getBytes(StandardCharsets.UTF_8), "café"},
            {"café".getBytes(Charset.forName("windows-1252")), "café"},
            {"€ – “quotes”".getBytes(Charset.forName("windows-1252")), "€ – “quotes”"},
            {concat(new byte[] {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF}, "ü".getBytes(StandardCharsets.UTF_8)), "ü"},
            {concat(new byte[] {(byte) 0xFF, (byte) 0xFE}, "ü€".getBytes(StandardCharsets.UTF_16LE)), "ü€"},
            {concat(new byte[] {(byte) 0xFE, (byte) 0xFF}, "ü€".getBytes(StandardCharsets.UTF_16BE)), "ü€"},
        };
        for (Object[] c : cases) {
            assertEquals(c[1], text("t.txt", (byte[]) c[0], null, false));
        }
        // A multi-byte letter split by the 64K block the check reads in is still valid UTF-8.
        String big = "a".repeat(65535) + "é" + "z";
        assertEquals(big, text("big.txt", big.getBytes(StandardCharsets.UTF_8), null, false));
    }

    @Test
    void foldersGiveTheirEntriesOrTheirBundle() throws Exception {
        Files.writeString(folder.resolve("one.txt"), "1");
        Files.createDirectory(folder.resolve("sub"));
        String listing = Extraction.text(() -> new InputStreamInfo(folder.toFile()), false, () -> "folder");
        assertEquals(List.of("one.txt", "sub"), List.of(listing.split("\r")).stream().sorted().toList());
        Path bundle = Files.createDirectory(folder.resolve("Doc.pages"));
        Files.write(bundle.resolve("index.xml.gz"), DocumentFixtures.gzip(DocumentFixtures.PAGES_INDEX));
        assertEquals("First\nline\n\nSecond\n\n",
                Extraction.text(() -> new InputStreamInfo(bundle.toFile()), false, () -> "bundle"));
        Path empty = Files.createDirectory(folder.resolve("Empty.numbers"));
        FeedbackException missing = assertThrows(FeedbackException.class,
                () -> Extraction.text(() -> new InputStreamInfo(empty.toFile()), false, () -> "bundle"));
        assertEquals("Unable to locate index.xml.gz in numbers document", missing.getMessage());
    }

    @Test
    void onlyInternalFailuresFallBackToPlainText() throws Exception {
        try (LogCapture log = new LogCapture(Extraction.class.getName())) {
            assertEquals("not <xml", text("broken.xml", utf8("not <xml"), null, false));
            assertEquals("slides?", text("broken.pptx", utf8("slides?"), null, false));
            assertEquals(List.of("Unable to generate XML model for broken.xml, falling back to plain-text model",
                    "Unable to generate XML model for broken.pptx, falling back to plain-text model"), warnings(log));
            Object[][] failing = {
                {"x.pages", utf8("no zip"), "Unable to locate index.xml.gz in pages document"},
                {"x.key", DocumentFixtures.zip(java.util.Map.of("a", "b")), "Unable to locate index.apxl in Keynote document"},
                {"x.pages.zip", DocumentFixtures.iworkZip("index.xml", "<sf:p>", false), "Unable to parse document format"},
                {"x.msg", utf8("not a message"), "Could not read this Outlook message"},
                {"x.docx", utf8("word"), "The file x.docx is not a Word document: it is not a ZIP package"},
            };
            for (Object[] c : failing) {
                FeedbackException e = assertThrows(FeedbackException.class,
                        () -> text((String) c[0], (byte[]) c[1], null, false), (String) c[0]);
                assertEquals(c[2], e.getMessage());
            }
            assertEquals(2, warnings(log).size(), "user messages do not fall back");
        }
    }

    @Test
    void textIsBoundedWithAMessageNamingTheFile() throws Exception {
        assertEquals("0123456789", Extraction.readAll(new java.io.StringReader("0123456789"), "a.txt", 10));
        FeedbackException e = assertThrows(FeedbackException.class,
                () -> Extraction.readAll(new java.io.StringReader("0123456789x"), "a.txt", 10));
        assertEquals("The text of the file a.txt is longer than 10 characters, more than one call gives. Split it"
                + " into smaller files.", e.getMessage());
    }

    private static List<String> warnings(LogCapture log) {
        return log.records().stream().filter(r -> r.getLevel() == java.util.logging.Level.WARNING)
                .map(java.util.logging.LogRecord::getMessage).toList();
    }

    private static byte[] concat(byte[] a, byte[] b) {
        byte[] out = new byte[a.length + b.length];
        System.arraycopy(a, 0, out, 0, a.length);
        System.arraycopy(b, 0, out, a.length, b.length);
        return out;
    }

    static File file(Path folder, String name, byte[] bytes) throws Exception {
        Path path = folder.resolve(name);
        Files.write(path, bytes);
        return path.toFile();
    }
}
