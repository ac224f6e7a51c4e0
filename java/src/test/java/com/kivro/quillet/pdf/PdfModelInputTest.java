package com.kivro.quillet.pdf;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.pdf.HostilePdfs;
import com.kivro.quillet.pdf.PdfFixtures;
import com.kivro.quillet.pdf.PdfReaders;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.nio.file.Files;
import java.time.Duration;
import java.util.List;
import java.util.Properties;
import org.junit.jupiter.api.Test;

/** Where a form comes from, and damaged or huge input. */
class PdfModelInputTest {
    private static final Duration GUARD = Duration.ofSeconds(120);

    @Test
    void aFormLoadsFromAFileOrAStreamAndKeepsItsName() throws Exception {
        byte[] pdf = PdfFixtures.form().build();
        File file = File.createTempFile("Form", ".PDF");
        file.deleteOnExit();
        Files.write(file.toPath(), pdf);
        try (PdfModel fromFile = new PdfModel(new Properties());
                PdfModel unnamed = new PdfModel(new Properties())) {
            fromFile.setInput(new InputStreamInfo(file));
            assertEquals(file.getName(), fromFile.getFilename());
            assertEquals("Hello", fromFile.readValue("name"));
            unnamed.setInput(new InputStreamInfo(new ByteArrayInputStream(pdf), null, -1, "application/pdf"));
            assertEquals("file.pdf", unnamed.getFilename());
            assertEquals(6, unnamed.getFieldList().size());
        }
    }

    @Test
    void damagedFilesFailWithTheParsersMessageOrLoadRepaired() {
        assertTimeoutPreemptively(GUARD, () -> {
            FeedbackException truncated = assertThrows(FeedbackException.class,
                    () -> PdfModelFieldsTest.load(HostilePdfs.truncated(PdfFixtures.form().build())));
            assertEquals("The file form.pdf cannot be read as a PDF document: it is damaged, incomplete or not what its"
                    + " name says. Open it in its application and save it again.", truncated.getMessage());
            assertTrue(truncated.getCause().getMessage().startsWith("Rebuild failed: trailer not found."),
                    "the parser's account is the cause");
            FeedbackException notPdf = assertThrows(FeedbackException.class,
                    () -> PdfModelFieldsTest.load("hello\u0000world".getBytes("UTF-8")));
            assertEquals("PDF header signature not found.", notPdf.getCause().getMessage());
            try (PdfModel repaired = PdfModelFieldsTest.load(HostilePdfs.brokenCrossReference())) {
                assertEquals(List.of(), repaired.getFieldList());
                assertEquals("", PdfModelFieldsTest.read(repaired.getText()));
            }
            try (PdfModel extendsItself = PdfModelFieldsTest.load(HostilePdfs.objectStreamLoop(false))) {
                assertEquals(0, extendsItself.readValue("@imagecount"));
            }
        });
    }

    @Test
    void crossReferenceSectionsThatLeadBackToThemselvesAreRefused() {
        assertTimeoutPreemptively(GUARD, () -> {
            for (byte[] looping : new byte[][] {HostilePdfs.crossReferenceLoop(), HostilePdfs.objectStreamLoop(true)}) {
                FeedbackException refused = assertThrows(FeedbackException.class,
                        () -> PdfModelFieldsTest.load(looping));
                assertEquals("The file form.pdf cannot be read as a PDF document: it is damaged, incomplete or not"
                        + " what its name says. Open it in its application and save it again.", refused.getMessage());
                assertEquals("The cross-reference sections of this PDF refer back to themselves",
                        refused.getCause().getMessage());
            }
        });
    }

    @Test
    void aFormOf5000FieldsFillsAndFlattens() {
        assertTimeoutPreemptively(GUARD, () -> {
            try (PdfModel model = PdfModelFieldsTest.load(PdfFixtures.form().textFields(5000).build())) {
                List<String> fields = model.getFieldList();
                assertEquals(5006, fields.size());
                assertEquals("field4999", fields.get(fields.size() - 1));
                for (int i = 0; i < 5000; i++) {
                    model.writeValue("field" + i, "v" + i);
                }
                model.setFlatten(true);
                ByteArrayOutputStream out = new ByteArrayOutputStream();
                model.writeToOutput(out);
                String text = PdfReaders.pdftotext(PdfReaders.file(out.toByteArray()));
                assertTrue(text.contains("v4999") && text.contains("v0"), "flattened values missing");
            }
        });
    }
}
