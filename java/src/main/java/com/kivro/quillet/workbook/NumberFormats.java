package com.kivro.quillet.workbook;

import java.util.logging.Logger;

/** How a cell's stored value is read, decided by its number format. */
public final class NumberFormats {
    private static final Logger log = Logger.getLogger(NumberFormats.class.getName());

    /** The readings a number format can ask for. */
    public enum Reading {
        /** A number. */
        NUMBER,
        /** A whole number: the stored value with its fraction dropped. */
        WHOLE,
        /** A percentage: the stored fraction, as a number. */
        PERCENT,
        /** A date: the day of the serial number, at midnight. */
        DATE,
        /** A time of day: the serial number as it stands, its day carrying no meaning. */
        TIME,
        /** A date and time. */
        TIMESTAMP,
        /** No reading: the stored value as text. */
        TEXT
    }

    private NumberFormats() {
    }

    /** The reading for a number format id, looking up the workbook's own codes where needed. */
    public static Reading reading(long id, WorkbookStyles styles) {
        if (id > Integer.MAX_VALUE || id < 0) {
            log.warning("Invalid style id: " + id);
            return Reading.TEXT;
        }
        if (id <= 4 || id == 11 || id == 39 || id == 40) {
            return Reading.NUMBER;
        }
        if (id == 37 || id == 38) {
            return Reading.WHOLE;
        }
        if (id == 9 || id == 10) {
            return Reading.PERCENT;
        }
        if (id >= 14 && id <= 17) {
            return Reading.DATE;
        }
        if (id >= 18 && id <= 21) {
            return Reading.TIME;
        }
        if (id == 22) {
            return Reading.TIMESTAMP;
        }
        if (id == 12 || id == 13 || id >= 45 && id <= 47) {
            return Reading.TEXT;
        }
        String code = styles.code(id);
        if (code == null) {
            log.warning("Unknown numFmtId " + id);
            return Reading.TEXT;
        }
        return readingOfCode(code);
    }

    /**
     * The reading for a workbook's own format code. Codes with "#" or starting with a quote are
     * not read; codes ending in "%" are percentages; a code is a date when it shows a date or time
     * part. A code that shows none ("0.00", "@", "General") cannot be read as a date and has no
     * reading.
     */
    static Reading readingOfCode(String code) {
        if (code.contains("#") || code.startsWith("\"")) {
            log.info("Unable to format " + code + " as number (not implemented)");
            return Reading.TEXT;
        }
        if (code.endsWith("%")) {
            return Reading.PERCENT;
        }
        return showsDateOrTime(code) ? Reading.TIMESTAMP : Reading.TEXT;
    }

    /** Whether a code has a year, month, day, hour or second part outside quotes and escapes. */
    static boolean showsDateOrTime(String code) {
        for (int i = 0; i < code.length(); i++) {
            char c = code.charAt(i);
            switch (c) {
                case '"':
                    int close = code.indexOf('"', i + 1);
                    i = close < 0 ? code.length() : close;
                    break;
                case '\\':
                case '_':
                case '*':
                    i++;
                    break;
                case '[':
                    int end = code.indexOf(']', i + 1);
                    String inside = end < 0 ? "" : code.substring(i + 1, end).toLowerCase(java.util.Locale.ROOT);
                    if (inside.matches("h+|m+|s+")) {
                        return true;
                    }
                    i = end < 0 ? code.length() : end;
                    break;
                default:
                    if ("yYmMdDhHsS".indexOf(c) >= 0) {
                        return true;
                    }
            }
        }
        return false;
    }
}
