package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.lowagie.text.DocumentException;
import com.lowagie.text.pdf.AcroFields;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfStamper;
import com.lowagie.text.pdf.PdfString;
import java.io.IOException;
import java.io.OutputStream;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Stamps a fresh copy of a form onto an output stream with new field values, regenerating
 * their appearances and, when asked, flattening the fields into page content. An encrypted
 * form is written encrypted again, with its own passwords, permissions and method.
 */
public final class PdfFormFiller {
    private static final Logger LOG = Logger.getLogger(PdfFormFiller.class.getName());
    private static final int CUT = 32;

    private PdfFormFiller() {
    }

    /**
     * @param copy a reader of its own, parsed for this save only (the stamper takes it over)
     * @param ownerPassword the password the form was loaded with, or null
     * @param values the fields to set, in the order to set them; a null value sets empty text
     */
    public static void fill(PdfReader copy, byte[] ownerPassword, Map<String, String> values, boolean flatten, OutputStream out)
            throws Exception {
        if (copy.isEncrypted() && !copy.isOpenedWithFullPermissions()) {
            throw new FeedbackException("This PDF is encrypted and was loaded without its owner password;"
                    + " saving it needs the owner password as the password option");
        }
        PdfStamper stamper = new PdfStamper(copy, out);
        boolean closed = false;
        try {
            keepEncryption(copy, ownerPassword, stamper);
            stamper.setFormFlattening(flatten);
            AcroFields fields = stamper.getAcroFields();
            for (Map.Entry<String, String> entry : values.entrySet()) {
                set(fields, entry.getKey(), entry.getValue() == null ? "" : entry.getValue());
            }
            closed = true;
            close(stamper);
        } finally {
            if (!closed) {
                copy.close();
            }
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
        } catch (IOException | DocumentException | RuntimeException e) {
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
        } catch (IOException | DocumentException | RuntimeException e) {
            LOG.log(Level.SEVERE, "Could not close stamper", e);
            throw e instanceof IOException ? (IOException) e : new IOException(e.getMessage(), e);
        }
    }
}
