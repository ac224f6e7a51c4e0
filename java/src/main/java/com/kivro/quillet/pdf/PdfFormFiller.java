package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.lowagie.text.DocumentException;
import com.kivro.quillet.pdf.fonts.FallbackFonts;
import com.lowagie.text.pdf.AcroFields;
import com.lowagie.text.pdf.BaseFont;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfStamper;
import com.lowagie.text.pdf.PdfString;
import com.lowagie.text.pdf.PdfWriter;
import java.io.IOException;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Stamps a parsed form onto an output stream with new field values, regenerating the
 * appearances of those fields only (with fonts of ours for characters the field's font lacks)
 * and, when asked, flattening the fields into page content. An encrypted form is written
 * encrypted again, with its own passwords, permissions and method.
 */
public final class PdfFormFiller {
    private static final Logger LOG = Logger.getLogger(PdfFormFiller.class.getName());
    private static final int CUT = 32;

    private PdfFormFiller() {
    }

    /**
     * A signed form is saved as an incremental update: its original bytes stay as they are and the
     * changed objects follow them, so each signature still holds for what it signed. So is a form
     * encrypted with AES-256: its user password cannot be worked out from the owner password, and
     * an update keeps the form's own encryption as it is.
     *
     * @param copy the parsed form; stamping changes it, and the caller closes it
     * @param loadedFields the form's fields as read from {@code copy} before anything was stamped
     * @param ownerPassword the password the form was loaded with, or null
     * @param values the fields to set, in the order to set them; a null value sets empty text
     */
    public static void fill(PdfReader copy, AcroFields loadedFields, byte[] ownerPassword, Map<String, String> values,
            boolean flatten, FallbackFonts fonts, OutputStream out) throws Exception {
        boolean incremental = checkSavable(copy, loadedFields, flatten);
        Map<String, ArrayList<BaseFont>> extraFonts = extraFonts(loadedFields, values, fonts);
        PdfStamper stamper = incremental ? new PdfStamper(copy, out, '\0', true) : new PdfStamper(copy, out);
        if (!incremental) {
            keepEncryption(copy, ownerPassword, stamper);
            stamper.setFormFlattening(flatten);
        }
        AcroFields fields = stamper.getAcroFields();
        for (Map.Entry<String, String> entry : values.entrySet()) {
            fields.setAllSubstitutionFonts(extraFonts.get(entry.getKey()));
            set(fields, entry.getKey(), entry.getValue() == null ? "" : entry.getValue());
        }
        close(stamper);
    }

    /**
     * Whether the form must be saved as an incremental update; fails before anything is written
     * when it cannot be saved as asked.
     */
    private static boolean checkSavable(PdfReader copy, AcroFields loadedFields, boolean flatten)
            throws FeedbackException {
        if (copy.isEncrypted() && !copy.isOpenedWithFullPermissions()) {
            throw new FeedbackException("This PDF is encrypted and was loaded without its owner password;"
                    + " saving it needs the owner password as the password option");
        }
        boolean aes256 = copy.isEncrypted() && copy.getCryptoMode() == PdfWriter.ENCRYPTION_AES_256_V3;
        if (aes256 && flatten) {
            throw new FeedbackException("This PDF is encrypted with AES-256, and flattening would rewrite it"
                    + " without its user password; save it without flatten=true");
        }
        if (aes256 && copy.isRebuilt()) {
            throw new FeedbackException("This PDF is encrypted with AES-256 and damaged (its cross-reference table"
                    + " had to be rebuilt), so changes cannot be added to it");
        }
        boolean signed = !loadedFields.getSignatureTypes().isEmpty();
        refuseBreakingSignatures(copy, signed, flatten);
        return signed || aes256;
    }

    /** Per field, the fonts its new appearance needs beside its own; fails on a character none has. */
    private static Map<String, ArrayList<BaseFont>> extraFonts(AcroFields fields, Map<String, String> values,
            FallbackFonts fonts) throws FeedbackException {
        Map<String, ArrayList<BaseFont>> extra = new HashMap<>();
        AppearanceFonts appearance = new AppearanceFonts(fonts);
        for (Map.Entry<String, String> entry : values.entrySet()) {
            String value = entry.getValue() == null ? "" : entry.getValue();
            extra.put(entry.getKey(), appearance.forField(fields, entry.getKey(), value));
        }
        return extra;
    }

    /** Flattening removes the signature fields; a damaged file cannot take an update after its bytes. */
    private static void refuseBreakingSignatures(PdfReader copy, boolean signed, boolean flatten)
            throws FeedbackException {
        if (signed && flatten) {
            throw new FeedbackException("This form is signed, and flattening it would destroy its signatures;"
                    + " save it without flatten=true");
        }
        if (signed && copy.isRebuilt()) {
            throw new FeedbackException("This signed form is damaged (its cross-reference table had to be rebuilt),"
                    + " so changes cannot be added without breaking its signatures");
        }
    }

    private static void set(AcroFields fields, String name, String value) throws FeedbackException {
        try {
            if (automaticTextSize(fields, name)) {
                fields.setFieldProperty(name, "textsize", Float.valueOf(0f), null);
            }
            if (!fields.setField(name, value)) {
                LOG.warning("Could not set the field '" + name + "' to '" + value
                        + "' because the field does not exist in the form");
            }
        } catch (IOException | RuntimeException e) {
            String shown = value.length() >= CUT ? value.substring(0, CUT) + "..." : value;
            throw new FeedbackException("Could not set the field '" + name + "' to '" + shown + "'", e);
        }
    }

    /**
     * A field whose default appearance gives its text size as 0 sizes its text to fit. That size
     * is set on the field explicitly unless every widget already states it itself (setting it
     * again would only parse the field's font once more).
     */
    private static boolean automaticTextSize(AcroFields fields, String name) {
        AcroFields.Item item = fields.getFieldItem(name);
        if (item == null || item.size() == 0 || !automatic(item.getMerged(0))) {
            return false;
        }
        for (int k = 0; k < item.size(); k++) {
            if (!automatic(item.getWidget(k))) {
                return true;
            }
        }
        return false;
    }

    private static boolean automatic(PdfDictionary field) {
        PdfString da = field == null ? null : field.getAsString(PdfName.DA);
        if (da == null) {
            return false;
        }
        Object size = AcroFields.splitDAelements(da.toUnicodeString())[AcroFields.DA_SIZE];
        return size instanceof Float && ((Float) size) == 0f;
    }

    /** The library writes a stamped copy in the clear unless told to encrypt it again. */
    private static void keepEncryption(PdfReader copy, byte[] ownerPassword, PdfStamper stamper)
            throws DocumentException {
        if (copy.isEncrypted()) {
            byte[] user = copy.computeUserPassword();
            stamper.setEncryption(user, ownerPassword == null ? new byte[0] : ownerPassword,
                    copy.getPermissions(), copy.getCryptoMode());
        }
    }

    /** Closing writes the file; a failure there leaves a broken file, so the save fails too. */
    private static void close(PdfStamper stamper) throws IOException {
        try {
            stamper.close();
        } catch (IOException | RuntimeException e) {
            LOG.log(Level.SEVERE, "Could not close stamper", e);
            throw e instanceof IOException ? (IOException) e : new IOException("Could not finish writing the PDF", e);
        }
    }
}
