package com.kivro.quillet.pdf;

import static com.kivro.quillet.pdf.PdfModelFieldsTest.load;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.pdf.PdfFixtures;
import com.kivro.quillet.pdf.PdfReaders;
import java.io.ByteArrayOutputStream;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Map;
import org.junit.jupiter.api.Test;

/**
 * A save says exactly what was written: unchanged saves give the loaded bytes, signed forms take
 * changes as an update after their signed bytes, appearances of fields not written stay, and a
 * value longer than its field allows is refused. Proved with pdfsig, qpdf and pdftotext.
 */
class PdfModelFaithfulSaveTest {
    private static byte[] save(PdfModel model, boolean flatten) throws Exception {
        model.setFlatten(flatten);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        model.writeToOutput(out);
        return out.toByteArray();
    }

    @Test
    void aSaveWithNothingWrittenGivesTheLoadedBytesAndKeepsEveryAppearance() throws Exception {
        byte[] form = PdfFixtures.form().formattedAmount().build();
        try (PdfModel model = load(form)) {
            assertEquals("1123213321", model.readValue("amount"));
            assertArrayEquals(form, save(model, false), "the values read were not written back");
            model.writeValue("name", "Changed");
            Path flat = PdfReaders.file(save(model, true));
            String page = PdfReaders.pdftotext(flat);
            assertTrue(page.contains("1,123,213,321.00") && page.contains("Changed"), page);
            assertTrue(!page.contains("1123213321"), "the amount's appearance is not made again from its value");
        }
    }

    @Test
    void aSignedFormKeepsItsSignatureUnchangedAndChanged() throws Exception {
        byte[] signed = PdfFixtures.signWithCms(PdfFixtures.form().build(), PdfFixtures.signer(3));
        String before = PdfReaders.pdfsig(PdfReaders.file(signed));
        assertTrue(before.contains("Signature is Valid") && before.contains("Total document signed"), before);
        try (PdfModel model = load(signed)) {
            model.getFieldList();
            byte[] unchanged = save(model, false);
            assertArrayEquals(signed, unchanged);

            model.writeValue("name", "Zürich – Москва");
            byte[] changed = save(model, false);
            Path saved = PdfReaders.file(changed);
            PdfReaders.assertValid(saved);
            String after = PdfReaders.pdfsig(saved);
            assertTrue(after.contains("Signature is Valid") && after.contains("Not total document signed"), after);
            assertArrayEquals(signed, Arrays.copyOf(changed, signed.length), "the signed bytes come first, as they were");
            Map<String, String> values = PdfReaders.fieldValues(saved);
            assertEquals("u:Zürich – Москва", values.get("name"));
            assertEquals("u:line one\nline two", values.get("notes"));

            FeedbackException refused = assertThrows(FeedbackException.class, () -> save(model, true));
            assertEquals("This form is signed, and flattening it would destroy its signatures;"
                    + " save it without flatten=true", refused.getMessage());
        }
        byte[] damaged = PdfFixtures.misplacedCrossReference(signed);
        try (PdfModel model = load(damaged)) {
            assertArrayEquals(damaged, save(model, false));
            model.writeValue("name", "x");
            FeedbackException refused = assertThrows(FeedbackException.class, () -> save(model, false));
            assertEquals("This signed form is damaged (its cross-reference table had to be rebuilt), so changes"
                    + " cannot be added without breaking its signatures", refused.getMessage());
        }
    }

    @Test
    void aValueLongerThanTheFieldsMaximumLengthIsRefusedWhenWritten() throws Exception {
        Object[][] cases = {
            {1, "Zürich", "The field 'code' holds at most 1 character; the value written has 6"},
            {5, "Zürich", "The field 'code' holds at most 5 characters; the value written has 6"},
            {6, "Zürich", null},
            {2, "日本", null},
        };
        for (Object[] entry : cases) {
            try (PdfModel model = load(PdfFixtures.form().maxLength((Integer) entry[0]).build())) {
                String value = (String) entry[1];
                if (entry[2] == null) {
                    model.writeValue("code", value);
                    assertEquals("u:" + value, PdfReaders.fieldValues(PdfReaders.file(save(model, false))).get("code"));
                    continue;
                }
                FeedbackException refused = assertThrows(FeedbackException.class, () -> model.writeValue("code", value));
                assertEquals(entry[2], refused.getMessage());
                assertEquals("", model.readValue("code"), "the refused value is not kept");
                model.writeValue("name", "other");
                assertEquals("u:", PdfReaders.fieldValues(PdfReaders.file(save(model, false))).get("code"));
            }
        }
    }
}
