package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.pdf.fonts.FallbackFonts;
import com.lowagie.text.pdf.AcroFields;
import com.lowagie.text.pdf.BaseFont;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfFormField;
import com.lowagie.text.pdf.PdfIndirectReference;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfNumber;
import com.lowagie.text.pdf.PdfObject;
import com.lowagie.text.pdf.PdfString;
import com.lowagie.text.pdf.TextField;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Chooses the fonts a field's new appearance needs beside the field's own font. The library draws
 * each character with the first font that has it and silently leaves out a character no font
 * has, so every character is accounted for here first: one that no font can draw fails the save.
 */
final class AppearanceFonts {
    private final FallbackFonts fallbacks;
    /** The fonts read so far, by the object number of the form font a widget names. */
    private final Map<Integer, List<BaseFont>> known = new HashMap<>();

    AppearanceFonts(FallbackFonts fallbacks) {
        this.fallbacks = fallbacks;
    }

    /** The fonts to add behind the field's own, in the order the library should try them. */
    ArrayList<BaseFont> forField(AcroFields fields, String name, String value) throws FeedbackException {
        AcroFields.Item item = fields.getFieldItem(name);
        ArrayList<BaseFont> needed = new ArrayList<>();
        if (item == null || item.size() == 0 || !drawsText(item.getMerged(0))) {
            return needed;
        }
        List<List<BaseFont>> widgets = ownFonts(fields, item);
        Set<Integer> missing = new LinkedHashSet<>();
        value.codePoints().filter(c -> drawn(c) && widgets.stream().anyMatch(own -> lacks(own, c)))
                .forEach(missing::add);
        if (missing.isEmpty()) {
            return needed;
        }
        Map<Integer, BaseFont> chosen = fallbacks.fontsFor(missing);
        for (int c : missing) {
            if (!chosen.containsKey(c)) {
                throw new FeedbackException("No font can draw the character \"" + new String(Character.toChars(c))
                        + "\" (U+" + String.format("%04X", c) + ") written to the field '" + name
                        + "'; nothing was saved");
            }
        }
        // The fallbacks choose the bundled font first, then the system's in the order they asked
        // them, and the library tries the list in this same order: each character keeps its font.
        needed.addAll(new LinkedHashSet<>(chosen.values()));
        return needed;
    }

    /**
     * Text fields and choices draw their value; buttons draw a state, signatures their own
     * picture, and a password field a row of asterisks.
     */
    private static boolean drawsText(PdfDictionary merged) {
        PdfName type = merged.getAsName(PdfName.FT);
        PdfNumber flags = merged.getAsNumber(PdfName.FF);
        boolean password = flags != null && (flags.intValue() & PdfFormField.FF_PASSWORD) != 0;
        return PdfName.CH.equals(type) || PdfName.TX.equals(type) && !password;
    }

    /**
     * Per widget, the font its appearance starts from and the font program embedded with it; the
     * library's Helvetica where the field names no font it can read.
     */
    private List<List<BaseFont>> ownFonts(AcroFields fields, AcroFields.Item item) {
        List<List<BaseFont>> widgets = new ArrayList<>();
        for (int k = 0; k < item.size(); k++) {
            widgets.add(widgetFonts(fields, item.getMerged(k)));
        }
        return widgets;
    }

    /** Reading a form font is slow and most fields share a few: each is read once a save. */
    private List<BaseFont> widgetFonts(AcroFields fields, PdfDictionary merged) {
        PdfString da = merged.getAsString(PdfName.DA);
        PdfDictionary resources = merged.getAsDict(PdfName.DR);
        PdfDictionary fonts = resources == null ? null : resources.getAsDict(PdfName.FONT);
        Object name = da == null ? null : AcroFields.splitDAelements(da.toUnicodeString())[AcroFields.DA_FONT];
        PdfObject font = fonts == null || name == null ? null : fonts.get(new PdfName(name.toString()));
        if (!(font instanceof PdfIndirectReference)) {
            return decode(fields, merged);
        }
        return known.computeIfAbsent(((PdfIndirectReference) font).getNumber(), n -> decode(fields, merged));
    }

    private static List<BaseFont> decode(AcroFields fields, PdfDictionary merged) {
        TextField probe = new TextField(null, null, null);
        List<BaseFont> fonts = new ArrayList<>();
        try {
            fields.decodeGenericDictionary(merged, probe);
            fonts.add(probe.getFont() != null ? probe.getFont() : BaseFont.createFont());
            if (probe.getExtensionFont() != null) {
                fonts.add(probe.getExtensionFont());
            }
        } catch (Exception unreadable) {
            // Nothing known of this widget's font: every character needs a font of ours.
        }
        return fonts;
    }

    private static boolean lacks(List<BaseFont> fonts, int c) {
        return fonts.stream().noneMatch(f -> f.charExists(c));
    }

    /** Control and format characters (line breaks, joiners) are not drawn as glyphs. */
    private static boolean drawn(int c) {
        int type = Character.getType(c);
        return type != Character.CONTROL && type != Character.FORMAT;
    }
}
