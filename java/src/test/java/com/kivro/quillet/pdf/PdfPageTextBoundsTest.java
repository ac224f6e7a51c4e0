package com.kivro.quillet.pdf;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.extract.TextExtractionTest;
import com.lowagie.text.Document;
import com.lowagie.text.Paragraph;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfWriter;
import com.lowagie.text.pdf.parser.PdfTextExtractor;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Small PDFs whose text would cost the library minutes or gigabytes fail at once with the
 * reason; ordinary pages, forms drawn more than once included, read as the library reads them.
 */
class PdfPageTextBoundsTest {
    private static final String REFUSED = "The text of the PDF %s cannot be extracted: page 1 asks for %s, far beyond"
            + " any real page. The file is damaged or made to exhaust the reader.";

    private static byte[] latin1(String text) {
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    static Stream<Arguments> hostilePages() {
        // Glyphs shown side by side with no space: the library copies the growing word per glyph.
        byte[] joined = latin1("BT /F1 12 Tf 10 700 Td " + "(ab) Tj ".repeat(30_000) + "ET");
        // 80 MB of spaces deflate to about 80 KB.
        byte[] expands = new byte[80 << 20];
        java.util.Arrays.fill(expands, (byte) ' ');
        // Six levels of forms, each drawing the next ten times: 111,111 drawings.
        List<String> levels = new ArrayList<>();
        for (int level = 1; level <= 6; level++) {
            levels.add(level < 6 ? ("/X" + (level + 1) + " Do ").repeat(10) : "0 0 m");
        }
        // The library reads the font's tables at every change of font.
        byte[] fontChanges = latin1("BT " + "/F1 12 Tf (a ) Tj ".repeat(20_000) + "ET");
        return Stream.of(
                Arguments.of("joined.pdf", joined, new String[0],
                        String.format(REFUSED, "joined.pdf",
                                "runs of text so long that joining them into words would take too long")),
                Arguments.of("expands.pdf", expands, new String[0],
                        String.format(REFUSED, "expands.pdf", "more than 64 MB of drawing instructions")),
                Arguments.of("nested.pdf", latin1("/X1 Do"), levels.toArray(new String[0]),
                        String.format(REFUSED, "nested.pdf", "more than 20,000 drawings of forms")),
                Arguments.of("fonts.pdf", fontChanges, new String[0],
                        String.format(REFUSED, "fonts.pdf", "more than 10,000 changes of font")),
                Arguments.of("loop.pdf", latin1("/X1 Do"), new String[] {"BT /F1 12 Tf (again) Tj ET /X2 Do", "/X1 Do"},
                        "The PDF loop.pdf is damaged: a drawing on page 1 refers back to itself. Open it in its"
                                + " application and save it again."));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("hostilePages")
    @Timeout(60)
    void runawayPagesFailWithTheReason(String name, byte[] content, String[] forms, String message) {
        byte[] pdf = HostilePdfs.page(content, forms);
        assertTrue(pdf.length < 200_000, name + " is small: " + pdf.length);
        Exception refused = assertThrows(Exception.class, () -> TextExtractionTest.text(name, pdf, null, false));
        assertEquals(message, refused.getMessage());
    }

    @Test
    @Timeout(60)
    void aPageLargerThanTheMemoryAllowsNamesTheMemorySetting() throws Exception {
        byte[] pdf = HostilePdfs.page(latin1("BT /F1 12 Tf (" + "a b ".repeat(1 << 19) + ") Tj ET"));
        PdfReader reader = new PdfReader(pdf);
        FeedbackException refused = assertThrows(FeedbackException.class,
                () -> new PdfPageWork("big.pdf", 8 << 20).check(reader, 1));
        assertEquals("Page 1 of the PDF big.pdf expands to more than 1 MB of drawing instructions. The document or"
                + " input is too large for the memory set for Java (8 MB). A number of megabytes in the plug-in's"
                + " \"memorysize\" file raises it; restart FileMaker after changing it", refused.getMessage());
        new PdfPageWork("big.pdf", 64 << 20).check(reader, 1);
    }

    /** A file repeating a page the bounds let through still stops at its reading's deadline. */
    @Test
    @Timeout(60)
    void theWholeReadingHasADeadline() throws Exception {
        ByteArrayOutputStream written = new ByteArrayOutputStream();
        Document document = new Document();
        PdfWriter.getInstance(document, written);
        document.open();
        for (int page = 1; page <= 3; page++) {
            document.add(new Paragraph("Page " + page));
            document.newPage();
        }
        document.close();
        long[] now = {0};
        // Each look at the clock finds an hour gone.
        PdfPageText text = new PdfPageText(new PdfReader(written.toByteArray()), "slow.pdf", 30,
                () -> now[0] += 3_600_000_000_000L);
        IOException late = assertThrows(IOException.class, () -> PdfModelFieldsTest.read(text));
        assertEquals("The text of the PDF slow.pdf cannot be extracted: after 1 of 3 pages it has taken more than 30"
                + " seconds, far longer than a file of its size should. The file is damaged or made to exhaust the"
                + " reader.", late.getMessage());
        assertEquals(20 + 10, PdfPageText.allowedSeconds(200_000));
    }

    /** The library's own reading of each page is the oracle: the bounds change nothing below them. */
    @Test
    @Timeout(60)
    void ordinaryPagesReadAsTheLibraryReadsThem() throws Exception {
        ByteArrayOutputStream written = new ByteArrayOutputStream();
        Document document = new Document();
        PdfWriter.getInstance(document, written);
        document.open();
        for (int page = 1; page <= 3; page++) {
            document.add(new Paragraph("Page " + page + ": the quick brown fox jumps over the lazy dog"));
            document.newPage();
        }
        document.close();
        byte[] drawnTwice = HostilePdfs.page(latin1("/X1 Do 1 0 0 1 0 -40 cm /X1 Do BT /F1 12 Tf 10 600 Td"
                + " [(Kern) -120 (ed) -600 (apart)] TJ ET"), "BT /F1 12 Tf 10 700 Td (Repeated heading) Tj ET");
        for (byte[] pdf : List.of(written.toByteArray(), drawnTwice)) {
            PdfReader reader = new PdfReader(pdf);
            assertEquals(libraryText(pdf), PdfModelFieldsTest.read(new PdfPageText(reader, "ordinary.pdf")));
        }
    }

    private static String libraryText(byte[] pdf) throws IOException {
        PdfReader reader = new PdfReader(pdf);
        PdfTextExtractor extractor = new PdfTextExtractor(reader);
        List<String> pages = new ArrayList<>();
        for (int page = 1; page <= reader.getNumberOfPages(); page++) {
            String text = extractor.getTextFromPage(page);
            if (!text.isEmpty()) {
                pages.add(text);
            }
        }
        assertTrue(!pages.isEmpty() && pages.stream().allMatch(text -> text.contains("e")), String.join("|", pages));
        return String.join("\n", pages);
    }
}
