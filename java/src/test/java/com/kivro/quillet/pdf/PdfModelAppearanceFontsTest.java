package com.kivro.quillet.pdf;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;
import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.pdf.PdfFixtures;
import com.kivro.quillet.pdf.PdfReaders;
import com.kivro.quillet.pdf.fonts.FallbackFonts;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.file.Path;
import java.util.List;
import java.util.Properties;
import org.junit.jupiter.api.Test;

/**
 * Every character written is drawn: the form's fields use Helvetica in WinAnsi, and the rest
 * comes from the bundled DejaVu Sans or a font of this computer, embedded. Proved by pdftotext
 * on the flattened page and pdffonts.
 */
class PdfModelAppearanceFontsTest {
    private static final String CJK = "東京 日本語";

    private static PdfModel load(byte[] pdf, FallbackFonts fonts) throws Exception {
        PdfModel model = new PdfModel(new Properties(), fonts);
        model.setInput(new InputStreamInfo(new ByteArrayInputStream(pdf), "form.pdf", pdf.length, null));
        return model;
    }

    private static byte[] save(PdfModel model, boolean flatten) throws Exception {
        model.setFlatten(flatten);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        model.writeToOutput(out);
        return out.toByteArray();
    }

    /** pdftotext lays the page out; the words of a value come back in order on their lines. */
    private static String flattenedPage(PdfModel model) throws Exception {
        Path flat = PdfReaders.file(save(model, true));
        PdfReaders.assertValid(flat);
        return PdfReaders.pdftotext(flat);
    }

    @Test
    void everyScriptIsDrawnWithTheFieldFontOrAnEmbeddedFallback() throws Exception {
        String[][] cases = {
            {"Latin with diacritics", "Zürich – Łódź Ærøskøbing ŞİĞ"},
            {"Greek", "Αθήνα Ωμέγα"},
            {"Cyrillic", "Москва Ёжик"},
            {"symbols", "✓ done → ∑"},
        };
        for (String[] entry : cases) {
            try (PdfModel model = load(PdfFixtures.form().narrowFont().build(), new FallbackFonts())) {
                model.writeValue("name", entry[1]);
                model.writeValue("narrow", entry[1] + " Ж");
                String page = flattenedPage(model);
                assertTrue(page.contains(entry[1]), entry[0] + ": " + page);
                assertTrue(page.contains(entry[1] + " Ж"), entry[0] + ", a field font in a Cyrillic encoding: " + page);
            }
        }
    }

    @Test
    void aCjkValueIsDrawnWithAnInstalledFontSubset() throws Exception {
        assumeTrue(!PdfReaders.fontconfigFonts("6771").isEmpty(), "no CJK font installed");
        try (PdfModel model = load(PdfFixtures.form().build(), new FallbackFonts())) {
            model.writeValue("name", "Zürich – " + CJK + " ✓");
            model.writeValue("notes", "Łódź\nМосква " + CJK);
            Path flat = PdfReaders.file(save(model, true));
            String page = PdfReaders.pdftotext(flat);
            assertTrue(page.contains("Zürich – " + CJK + " ✓"), page);
            assertTrue(page.contains("Łódź\nМосква " + CJK), page);
            String fonts = PdfReaders.pdffonts(flat);
            for (String font : List.of("DejaVuSans", "WenQuanYi")) {
                assertTrue(fonts.lines().anyMatch(l -> l.contains("+" + font) && l.contains(" yes ")),
                        "an embedded subset of " + font + ":\n" + fonts);
            }
        }
    }

    /** Without system fonts, the font the plug-in carries still covers Latin, Greek and Cyrillic. */
    @Test
    void theBundledFontAloneDrawsEuropeanScriptsAndNothingElseIsWrittenSilently() throws Exception {
        FallbackFonts bundledOnly = new FallbackFonts(characters -> List.of());
        try (PdfModel model = load(PdfFixtures.form().build(), bundledOnly)) {
            model.writeValue("name", "Łódź Αθήνα Москва");
            assertTrue(flattenedPage(model).contains("Łódź Αθήνα Москва"));
            model.writeValue("notes", "Москва " + CJK);
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            model.setFlatten(false);
            FeedbackException refused = assertThrows(FeedbackException.class, () -> model.writeToOutput(out));
            assertEquals("No font can draw the character \"東\" (U+6771) written to the field 'notes';"
                    + " nothing was saved", refused.getMessage());
            assertEquals(0, out.size(), "nothing is written");
        }
    }

    @Test
    void aCharacterNoInstalledFontHasFailsTheSaveNamingItAndTheField() throws Exception {
        String hieroglyph = new String(Character.toChars(0x13000));
        assumeTrue(PdfReaders.fontconfigFonts("13000").isEmpty(), "a font with Egyptian hieroglyphs is installed");
        try (PdfModel model = load(PdfFixtures.form().build(), new FallbackFonts())) {
            model.writeValue("name", "Москва " + hieroglyph);
            for (boolean flatten : new boolean[] {false, true}) {
                ByteArrayOutputStream out = new ByteArrayOutputStream();
                model.setFlatten(flatten);
                FeedbackException refused = assertThrows(FeedbackException.class, () -> model.writeToOutput(out));
                assertEquals("No font can draw the character \"" + hieroglyph + "\" (U+13000) written to the field"
                        + " 'name'; nothing was saved", refused.getMessage());
                assertEquals(0, out.size());
            }
            model.writeValue("name", "Москва\u200D\t");
            assertTrue(flattenedPage(model).contains("Москва"), "joiners and tabs are not drawn, and need no font");
        }
    }
}
