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

    /** What a number format shows of a serial date: flags that can be combined; {@link #ELAPSED} marks a duration such as [h]:mm. */
    public static final int DATE_PART = 1, TIME_PART = 2, ELAPSED = 4;

    /**
     * The parts of a date a number format shows: {@link #DATE_PART}, {@link #TIME_PART}, both or
     * neither. Built-in ids that a workbook leaves undefined show what their locale shows.
     */
    public static int parts(long id, WorkbookStyles styles) {
        String code = id >= 0 && id <= Integer.MAX_VALUE ? styles.code(id) : null;
        if (code != null && !(id >= 14 && id <= 22)) {
            return codeParts(code) & (DATE_PART | TIME_PART);
        }
        if (id >= 14 && id <= 17 || id >= 27 && id <= 31 || id == 36 || id >= 50 && id <= 58) {
            return DATE_PART;
        }
        if (id >= 18 && id <= 21 || id >= 32 && id <= 35 || id >= 45 && id <= 47) {
            return TIME_PART;
        }
        return id == 22 ? DATE_PART | TIME_PART : 0;
    }

    /**
     * The reading for a workbook's own format code. Codes with "#" or starting with a quote are
     * not read; codes ending in "%" are percentages; a code that shows a time of day and no date
     * is a time; a code that shows a date, or a duration ([h]:mm), is a date. A code that shows
     * none ("0.00", "@", "General") cannot be read as a date and has no reading.
     */
    static Reading readingOfCode(String code) {
        if (code.contains("#") || code.startsWith("\"")) {
            log.info("Unable to format " + code + " as number (not implemented)");
            return Reading.TEXT;
        }
        if (code.endsWith("%")) {
            return Reading.PERCENT;
        }
        int parts = codeParts(code);
        if (parts == TIME_PART) {
            return Reading.TIME;
        }
        return parts != 0 ? Reading.TIMESTAMP : Reading.TEXT;
    }

    /**
     * The parts of a date a format code's first section shows, outside quotes, escapes and
     * brackets. "m" is minutes right after an hour or right before seconds, else the month.
     */
    static int codeParts(String code) {
        int parts = 0;
        char previous = 0;
        for (int i = 0; i < code.length(); i++) {
            char c = Character.toLowerCase(code.charAt(i));
            switch (c) {
                case ';':
                    return parts;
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
                        parts |= TIME_PART | ELAPSED;
                        previous = inside.charAt(0);
                    }
                    i = end < 0 ? code.length() : end;
                    break;
                case 'y':
                case 'd':
                    parts |= DATE_PART;
                    previous = c;
                    break;
                case 'h':
                case 's':
                    parts |= TIME_PART;
                    previous = c;
                    break;
                case 'a':
                    if (code.regionMatches(true, i, "AM/PM", 0, 5) || code.regionMatches(true, i, "A/P", 0, 3)) {
                        parts |= TIME_PART;
                        i += code.regionMatches(true, i, "AM/PM", 0, 5) ? 4 : 2;
                    }
                    break;
                case 'm':
                    while (i + 1 < code.length() && Character.toLowerCase(code.charAt(i + 1)) == 'm') {
                        i++;
                    }
                    parts |= previous == 'h' || nextDatePart(code, i + 1) == 's' ? TIME_PART : DATE_PART;
                    previous = 'm';
                    break;
                default:
                    break;
            }
        }
        return parts;
    }

    /** The next letter of a date part after a position, lower case, or 0. */
    private static char nextDatePart(String code, int from) {
        for (int i = from; i < code.length(); i++) {
            char c = Character.toLowerCase(code.charAt(i));
            if ("ydhms".indexOf(c) >= 0) {
                return c;
            }
            if (c == '"' || c == '[' || c == ';') {
                return 0;
            }
        }
        return 0;
    }
}
