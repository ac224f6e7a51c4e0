package com.kivro.quillet.pdf;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.pdf.PdfFixtures;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;
import java.util.TimeZone;
import org.junit.jupiter.api.Test;

/** Reading a PDF form: its fields in page order, the pseudo-fields, images and signatures. */
class PdfModelFieldsTest {
    static PdfModel load(byte[] pdf) throws Exception {
        return load(pdf, new Properties());
    }

    static PdfModel load(byte[] pdf, Properties options) throws Exception {
        PdfModel model = new PdfModel(options);
        model.setInput(new InputStreamInfo(new ByteArrayInputStream(pdf), "form.pdf", pdf.length, null));
        return model;
    }

    @Test
    void everyKindOfFieldIsListedInPageOrderWithItsValueAsText() throws Exception {
        try (PdfModel model = load(PdfFixtures.form().build())) {
            assertEquals(List.of("name", "notes", "agree", "colour", "fruit", "size"), model.getFieldList());
            Map<String, String> expected = Map.of("name", "Hello", "notes", "line one\nline two", "agree", "Yes",
                    "colour", "green", "fruit", "banana", "size", "M");
            for (Map.Entry<String, String> field : expected.entrySet()) {
                assertEquals(field.getValue(), model.readValue(field.getKey()), field.getKey());
            }
            FeedbackException unknown = assertThrows(FeedbackException.class, () -> model.readValue("Name"));
            assertEquals("Unknown field name: Name", unknown.getMessage());
        }
    }

    @Test
    void informationEntriesAnswerToTheirNamesInAnyCase() throws Exception {
        Locale locale = Locale.getDefault();
        TimeZone zone = TimeZone.getDefault();
        Locale.setDefault(Locale.US);
        TimeZone.setDefault(TimeZone.getTimeZone("UTC"));
        try (PdfModel model = load(PdfFixtures.form().dates("D:20090314143000Z", "D:20100102030405+01'00'").build());
                PdfModel bare = load(PdfFixtures.form().noInfo().build())) {
            assertEquals("Membership application", model.readValue("pdftitle"));
            assertEquals("Kivro Tests", model.readValue("PDFAUTHOR"));
            assertEquals("3/14/09 2:30 PM", model.readValue("PDFCreationDate"));
            assertEquals("1/2/10 2:04 AM", model.readValue("pdfmoddate"));
            String[][] missing = {{"PDFSubject", "Subject"}, {"pdfKeywords", "Keywords"}, {"PDFCreator", "Creator"}};
            for (String[] entry : missing) {
                FeedbackException absent = assertThrows(FeedbackException.class, () -> model.readValue(entry[0]));
                assertEquals("This document does not contain a '" + entry[1] + "' entry.", absent.getMessage());
            }
            FeedbackException noTitle = assertThrows(FeedbackException.class, () -> bare.readValue("PdfTitle"));
            assertEquals("This document does not contain a 'Title' entry.", noTitle.getMessage());
        } finally {
            Locale.setDefault(locale);
            TimeZone.setDefault(zone);
        }
    }

    @Test
    void imagesAreCountedAndReadByIndexWithAlphaKept() throws Exception {
        try (PdfModel model = load(PdfFixtures.form().images().faxImage().build());
                PdfModel plain = load(PdfFixtures.form().build())) {
            assertEquals(0, plain.readValue("@imagecount"));
            // The JPEG, the PNG's soft mask, the PNG's colours (with the mask as alpha), the fax image.
            assertEquals(4, model.readValue("@ImageCount"));
            BufferedImage jpeg = (BufferedImage) model.readValue("@image[0]");
            assertEquals(16, jpeg.getWidth());
            assertTrue(!jpeg.getColorModel().hasAlpha());
            assertNear(0xFF0000, jpeg.getRGB(1, 4));
            assertNear(0x0000FF, jpeg.getRGB(14, 4));
            BufferedImage png = (BufferedImage) model.readValue("@image \t[2]");
            assertEquals(BufferedImage.TYPE_INT_ARGB, png.getType());
            assertEquals(0x00, png.getRGB(0, 0) >>> 24);
            assertEquals(0xFF00FF00, png.getRGB(9, 9));
            assertNull(model.readValue("@image[3]"), "a fax image is no picture we can read");
            for (String beyond : new String[] {"4", "99999999999"}) {
                FeedbackException missing = assertThrows(FeedbackException.class,
                        () -> model.readValue("@image[" + beyond + "]"));
                assertEquals("Unable to read image at index " + beyond + " of the PDF form.pdf", missing.getMessage());
            }
            for (String notPseudo : new String[] {"@Image[1]", "@image[1] ", "@image[-1]", "@image1"}) {
                FeedbackException unknown = assertThrows(FeedbackException.class, () -> model.readValue(notPseudo));
                assertEquals("Unknown field name: " + notPseudo, unknown.getMessage());
            }
        }
    }

    private static void assertNear(int expectedRgb, int argb) {
        for (int shift = 0; shift <= 16; shift += 8) {
            int expected = expectedRgb >> shift & 0xFF;
            int actual = argb >> shift & 0xFF;
            assertTrue(Math.abs(expected - actual) < 40, Integer.toHexString(argb) + " is not near "
                    + Integer.toHexString(expectedRgb));
        }
    }

    /**
     * Revision and coverage come from the signature's byte range alone, so a version 3
     * certificate (which the library's own certificate parsing fails on) reads as well.
     */
    @Test
    void signatureFieldsReadTheirRevisionAndCoverage() throws Exception {
        byte[] form = PdfFixtures.form().build();
        byte[] versionOne = PdfFixtures.signWithLibrary(form, PdfFixtures.signer(1));
        byte[] versionThree = PdfFixtures.signWithCms(form, PdfFixtures.signer(3));
        Object[][] cases = {
            {versionOne, "Revision: 1\nCoversWholeDocument: true"},
            {versionThree, "Revision: 1\nCoversWholeDocument: true"},
            {PdfFixtures.modifiedAfterSigning(versionThree), "Revision: 1\nCoversWholeDocument: false"},
        };
        for (Object[] signed : cases) {
            try (PdfModel model = load((byte[]) signed[0])) {
                assertEquals(signed[1], model.readValue("approval"));
                assertTrue(model.getFieldList().contains("approval"), model.getFieldList().toString());
            }
        }
    }

    @Test
    void pageTextHasALineFeedBetweenPagesWithText() throws Exception {
        try (PdfModel model = load(PdfFixtures.form().blankPage().build())) {
            assertEquals("Application form\nSecond page", read(model.getText()));
            assertEquals("application\nform\nsecond\npage\n", read(model.getIndex()).toLowerCase(Locale.ROOT));
        }
    }

    static String read(java.io.Reader reader) throws Exception {
        try (reader) {
            StringBuilder text = new StringBuilder();
            char[] buffer = new char[3];
            for (int n; (n = reader.read(buffer, 0, buffer.length)) != -1; ) {
                text.append(buffer, 0, n);
            }
            return text.toString();
        }
    }
}
