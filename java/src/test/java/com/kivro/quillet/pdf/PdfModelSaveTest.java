package com.kivro.quillet.pdf;

import static com.kivro.quillet.pdf.PdfModelFieldsTest.load;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.pdf.PdfFixtures;
import com.kivro.quillet.pdf.PdfReaders;
import com.kivro.testing.LogCapture;
import com.lowagie.text.pdf.PdfWriter;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.math.BigDecimal;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Map;
import java.util.Properties;
import java.util.logging.Level;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** Writing fields and saving forms, proved by poppler and qpdf reading what was saved. */
class PdfModelSaveTest {
    private LogCapture log;

    @BeforeEach
    void listen() {
        log = new LogCapture("com.kivro.quillet.pdf.PdfFormFiller");
    }

    @AfterEach
    void stopListening() {
        log.close();
    }

    private static Path save(PdfModel model, boolean flatten) throws Exception {
        model.setFlatten(flatten);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        model.writeToOutput(out);
        return PdfReaders.file(out.toByteArray());
    }

    @Test
    void aFlattenedSaveShowsTheValueOnThePageAndALaterSaveKeepsTheField() throws Exception {
        try (PdfModel model = load(PdfFixtures.form().build())) {
            model.writeValue("name", "Written välue");
            model.writeValue("agree", "Off");
            model.writeValue("colour", "red");
            model.writeValue("fruit", "apple");
            model.writeValue("size", "L");
            Path flat = save(model, true);
            PdfReaders.assertValid(flat);
            assertEquals(Map.of(), PdfReaders.fieldValues(flat), "no form field is left");
            String page = PdfReaders.pdftotext(flat);
            assertTrue(page.contains("Written välue") && !page.contains("Hello"), page);

            Path form = save(model, false);
            PdfReaders.assertValid(form);
            Map<String, String> values = PdfReaders.fieldValues(form);
            assertEquals("u:Written välue", values.get("name"));
            assertEquals("u:line one\nline two", values.get("notes"), "a field not written keeps its value");
            assertEquals("/Off", values.get("agree"));
            assertEquals("/red", values.get("colour"));
            assertEquals("u:apple", values.get("fruit"));
            assertEquals("u:L", values.get("size"));
            assertEquals("Written välue", model.readValue("name"), "a save leaves the map as it was");
        }
    }

    @Test
    void aFormNeverTouchedSavesUnchangedAndFlattensWhenAsked() throws Exception {
        try (PdfModel model = load(PdfFixtures.form().build())) {
            Path copy = save(model, false);
            PdfReaders.assertValid(copy);
            assertEquals("u:Hello", PdfReaders.fieldValues(copy).get("name"));
            Path flat = save(model, true);
            PdfReaders.assertValid(flat);
            assertEquals(Map.of(), PdfReaders.fieldValues(flat));
            assertTrue(PdfReaders.pdftotext(flat).contains("Hello"));
        }
    }

    @Test
    void writingAnUnknownFieldFailsAndChangesNothing() throws Exception {
        try (PdfModel model = load(PdfFixtures.form().build())) {
            FeedbackException unknown = assertThrows(FeedbackException.class, () -> model.writeValue("nope", "x"));
            assertEquals("Unknown field name: nope", unknown.getMessage());
            assertThrows(FeedbackException.class, () -> model.writeValue("@imagecount", "1"));
            Path saved = save(model, false);
            assertEquals(PdfReaders.fieldValues(PdfReaders.file(PdfFixtures.form().build())),
                    PdfReaders.fieldValues(saved));
        }
    }

    @Test
    void plainValuesAreWrittenInTheirTextForms() throws Exception {
        Object[][] cases = {
            {"text", "text"}, {null, ""}, {new BigDecimal("3.50"), "3.5"}, {new BigDecimal("0.000"), "0"},
            {42.0, "42"}, {0.1, "0.1"}, {7, "7"}, {java.sql.Date.valueOf("2009-03-14"), "2009-03-14"},
            {java.sql.Time.valueOf("14:30:00"), "14:30:00"},
        };
        try (PdfModel model = load(PdfFixtures.form().build())) {
            for (Object[] entry : cases) {
                model.writeValue("name", entry[0]);
                assertEquals(entry[1], model.readValue("name"), String.valueOf(entry[0]));
            }
        }
    }

    /** 32 characters and more are cut to 32 and "..."; a shorter value shows whole. */
    @Test
    void aFieldThatFailsToFillNamesItsValueCutTo32Characters() throws Exception {
        String[][] cases = {
            {"12345678901234567890123456789012", "12345678901234567890123456789012..."},
            {"123456789012345678901234567890123", "12345678901234567890123456789012..."},
            {"1234567890123456789012345678901", "1234567890123456789012345678901"},
        };
        for (String[] value : cases) {
            try (PdfModel model = load(PdfFixtures.form().unfillableField("broken").build())) {
                model.writeValue("broken", value[0]);
                FeedbackException failed = assertThrows(FeedbackException.class, () -> save(model, false));
                assertEquals("Could not set the field 'broken' to '" + value[1] + "'", failed.getMessage());
            }
        }
    }

    @Test
    void aFieldTheFormCannotSetIsLoggedAndTheSaveGoesOn() throws Exception {
        byte[] signed = PdfFixtures.signWithLibrary(PdfFixtures.form().build(), PdfFixtures.signer(1));
        try (PdfModel model = load(signed)) {
            model.writeValue("approval", "forged");
            model.writeValue("name", "after");
            Path saved = save(model, false);
            PdfReaders.assertValid(saved);
            assertEquals("u:after", PdfReaders.fieldValues(saved).get("name"));
            assertTrue(log.has(Level.WARNING,
                    "Could not set the field 'approval' to 'forged' because the field does not exist in the form"),
                    log.lines().toString());
        }
    }

    @Test
    void aStamperThatCannotCloseFailsTheSaveAndIsLogged() throws Exception {
        OutputStream failing = new OutputStream() {
            @Override
            public void write(int b) throws IOException {
                throw new IOException("disk full");
            }

            @Override
            public void write(byte[] b, int off, int len) throws IOException {
                throw new IOException("disk full");
            }
        };
        try (PdfModel model = load(PdfFixtures.form().build())) {
            model.writeValue("name", "x");
            assertThrows(IOException.class, () -> model.writeToOutput(failing));
            assertTrue(log.has(Level.SEVERE, "Could not close stamper"), log.lines().toString());
        }
    }

    /**
     * The library can read an encrypted form with either password but stamps it only with the
     * owner password; the saved copy is encrypted again the same way.
     */
    @Test
    void encryptedFormsLoadWithTheirPasswordAndSaveEncryptedWithTheOwnerPassword() throws Exception {
        Object[][] methods = {{PdfWriter.STANDARD_ENCRYPTION_128, "RC4"}, {PdfWriter.ENCRYPTION_AES_128, "AES"}};
        for (Object[] method : methods) {
            byte[] encrypted = PdfFixtures.form().encrypted((Integer) method[0]).build();
            FeedbackException locked = assertThrows(FeedbackException.class, () -> load(encrypted));
            assertEquals("The PDF form.pdf is protected by a password, and none was given. Load it with its password as"
                    + " the option password=...", locked.getMessage());
            assertThrows(FeedbackException.class, () -> load(encrypted, password("wrong")));
            try (PdfModel user = load(encrypted, password(PdfFixtures.USER_PASSWORD))) {
                assertEquals("Hello", user.readValue("name"));
                user.writeValue("name", "Secret");
                FeedbackException refused = assertThrows(FeedbackException.class, () -> save(user, false));
                assertTrue(refused.getMessage().contains("owner password"), refused.getMessage());
            }
            try (PdfModel owner = load(encrypted, password(PdfFixtures.OWNER_PASSWORD))) {
                owner.writeValue("name", "Secret");
                Path saved = save(owner, true);
                String user = "--password=" + PdfFixtures.USER_PASSWORD;
                PdfReaders.assertValid(saved, "--password-mode=bytes", user);
                String upw = PdfFixtures.USER_PASSWORD;
                assertTrue(PdfReaders.encryption(saved, "-upw", upw).contains("algorithm:" + method[1]));
                assertTrue(PdfReaders.pdftotext(saved, "-upw", upw).contains("Secret"));
            }
        }
    }

    /**
     * AES-256 forms open with either password. Saved with the owner password they keep their own
     * encryption, as an update after the loaded bytes (their user password cannot be worked out to
     * encrypt a rewrite), so flattening, which rewrites, is refused.
     */
    @Test
    void aes256FormsLoadWithEitherPasswordAndSaveAsAnUpdateKeepingTheirEncryption() throws Exception {
        String upw = PdfFixtures.USER_PASSWORD;
        byte[] encrypted = PdfReaders.encryptedWithAes256(PdfFixtures.form().build(), upw, PdfFixtures.OWNER_PASSWORD);
        assertThrows(FeedbackException.class, () -> load(encrypted, password("wrong")));
        try (PdfModel user = load(encrypted, password(upw))) {
            assertEquals("Hello", user.readValue("name"));
            user.writeValue("name", "Secret");
            FeedbackException refused = assertThrows(FeedbackException.class, () -> save(user, false));
            assertTrue(refused.getMessage().contains("owner password"), refused.getMessage());
        }
        try (PdfModel owner = load(encrypted, password(PdfFixtures.OWNER_PASSWORD))) {
            owner.writeValue("name", "Zürich – Москва");
            FeedbackException flatten = assertThrows(FeedbackException.class, () -> save(owner, true));
            assertTrue(flatten.getMessage().contains("without flatten=true"), flatten.getMessage());
            Path saved = save(owner, false);
            byte[] bytes = Files.readAllBytes(saved);
            assertArrayEquals(encrypted, Arrays.copyOf(bytes, encrypted.length));
            PdfReaders.assertValid(saved, "--password=" + upw);
            assertTrue(PdfReaders.encryption(saved, "-upw", upw).contains("algorithm:AES-256"));
            assertEquals("u:Zürich – Москва", PdfReaders.fieldValues(saved, "--password=" + upw).get("name"));
        }
    }

    private static Properties password(String value) {
        Properties options = new Properties();
        options.setProperty("password", value);
        return options;
    }

    @Test
    void substitutingIsRefused() throws Exception {
        try (PdfModel model = load(PdfFixtures.form().build())) {
            FeedbackException refused = assertThrows(FeedbackException.class, () -> model.replaceText("a", "b"));
            assertEquals("Replacing text is not supported for the file form.pdf", refused.getMessage());
        }
    }
}
