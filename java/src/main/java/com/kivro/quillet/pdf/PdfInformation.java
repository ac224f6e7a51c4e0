package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.lowagie.text.pdf.PdfDate;
import java.text.DateFormat;
import java.util.Calendar;
import java.util.Locale;
import java.util.Map;

/**
 * The pseudo-fields over the document information dictionary: "PDFTitle" and its five text
 * siblings, and the two dates, all named without regard to case.
 */
public final class PdfInformation {
    private static final String PREFIX = "pdf";
    private static final String[] TEXT_KEYS = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer"};
    private static final String[] DATE_KEYS = {"CreationDate", "ModDate"};

    private final Map<String, String> info;

    /** The library's decoded information entries (text strings already turned into Java text). */
    public PdfInformation(Map<String, String> info) {
        this.info = info;
    }

    /** The entry key that a pseudo-field name stands for, or null when it names none. */
    public static String keyFor(String fieldName) {
        if (fieldName.length() <= PREFIX.length() || !fieldName.regionMatches(true, 0, PREFIX, 0, PREFIX.length())) {
            return null;
        }
        String rest = fieldName.substring(PREFIX.length());
        for (String key : TEXT_KEYS) {
            if (key.equalsIgnoreCase(rest)) {
                return key;
            }
        }
        for (String key : DATE_KEYS) {
            if (key.equalsIgnoreCase(rest)) {
                return key;
            }
        }
        return null;
    }

    /** The entry as text, dates in the host's short date and short time form. */
    public String read(String key) throws FeedbackException {
        String value = info.get(key);
        if (value == null) {
            throw new FeedbackException("This document does not contain a '" + key + "' entry.");
        }
        for (String dateKey : DATE_KEYS) {
            if (dateKey.equals(key)) {
                return shortDateTime(key, value);
            }
        }
        return value;
    }

    private static String shortDateTime(String key, String value) throws FeedbackException {
        Calendar date;
        try {
            date = PdfDate.decode(value);
        } catch (RuntimeException malformed) {
            date = null;
        }
        if (date == null) {
            throw new FeedbackException("The '" + key + "' entry of this document is not a date: " + value);
        }
        Locale locale = Locale.getDefault(Locale.Category.FORMAT);
        // Date and time are formatted apart and joined by a space, as in 3/14/09 2:30 PM. From
        // Java 20 on the locale data puts a narrow no-break space before AM and PM; a plain
        // one is what FileMaker's users type and what Java 17 writes.
        String time = DateFormat.getTimeInstance(DateFormat.SHORT, locale).format(date.getTime());
        return DateFormat.getDateInstance(DateFormat.SHORT, locale).format(date.getTime()) + " "
                + time.replace('\u202f', ' ');
    }
}
