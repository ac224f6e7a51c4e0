package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.lowagie.text.pdf.AcroFields;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfNumber;

/**
 * A text field's maximum length. The library cuts a longer value when it fills the field, so a
 * longer value is refused when it is written instead. Lengths count UTF-16 units, as the
 * library's cut does: a character beyond the Basic Multilingual Plane (an emoji) counts as two.
 */
public final class PdfMaxLength {
    private PdfMaxLength() {
    }

    public static void check(AcroFields fields, String name, String value) throws FeedbackException {
        AcroFields.Item item = fields.getFieldItem(name);
        if (item == null || item.size() == 0) {
            return;
        }
        PdfDictionary merged = item.getMerged(0);
        PdfNumber max = merged.getAsNumber(PdfName.MAXLEN);
        if (!PdfName.TX.equals(merged.getAsName(PdfName.FT)) || max == null || max.intValue() <= 0) {
            return;
        }
        if (value.length() > max.intValue()) {
            throw new FeedbackException("The field '" + name + "' holds at most " + max.intValue()
                    + (max.intValue() == 1 ? " character" : " characters") + "; the value written has "
                    + value.length());
        }
    }
}
