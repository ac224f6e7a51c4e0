package com.kivro.quillet.word;

import java.math.BigDecimal;
import java.text.SimpleDateFormat;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.util.Calendar;
import java.util.Date;
import java.util.logging.Logger;

/** The text a value is written as into a document. */
public final class ValueText {
    private static final Logger log = Logger.getLogger(ValueText.class.getName());
    private static final DateTimeFormatter TIME = DateTimeFormatter.ofPattern("HH:mm:ss");

    private ValueText() {
    }

    /**
     * Text as it is; a number as its decimal text; a date as yyyy-mm-dd; a time as hh:mm:ss; a
     * timestamp in the form "Sat Mar 14 14:30:00 EDT 2009" (in the process's time zone).
     */
    public static String of(Object value) {
        if (value == null) {
            return "";
        }
        if (value instanceof String) {
            return (String) value;
        }
        if (value instanceof BigDecimal) {
            return ((BigDecimal) value).toPlainString();
        }
        if (value instanceof Double || value instanceof Float) {
            double d = ((Number) value).doubleValue();
            return Double.isFinite(d) ? BigDecimal.valueOf(d).stripTrailingZeros().toPlainString() : value.toString();
        }
        if (value instanceof java.sql.Date) {
            return new SimpleDateFormat("yyyy-MM-dd").format((Date) value);
        }
        if (value instanceof java.sql.Time) {
            return new SimpleDateFormat("HH:mm:ss").format((Date) value);
        }
        if (value instanceof Date) {
            return new Date(((Date) value).getTime()).toString();
        }
        if (value instanceof Calendar) {
            return ((Calendar) value).getTime().toString();
        }
        if (value instanceof LocalDate) {
            return value.toString();
        }
        if (value instanceof LocalTime) {
            return ((LocalTime) value).format(TIME);
        }
        if (value instanceof LocalDateTime) {
            return Date.from(((LocalDateTime) value).atZone(ZoneId.systemDefault()).toInstant()).toString();
        }
        return value.toString();
    }

    /**
     * The text with the characters XML 1.0 cannot carry left out: control characters other than
     * tab, line feed and carriage return (each logged as "Illegal character: " and its code), and
     * unpaired surrogates and U+FFFE/U+FFFF. Written as they are, they would make the saved part
     * unreadable to Word and to this model.
     */
    public static String writable(String text) {
        StringBuilder out = null;
        int n = text.length();
        for (int i = 0; i < n; i++) {
            char c = text.charAt(i);
            boolean keep;
            if (c < 32) {
                keep = c == '\t' || c == '\n' || c == '\r';
                if (!keep) {
                    log.info("Illegal character: " + (int) c);
                }
            } else if (Character.isHighSurrogate(c)) {
                keep = i + 1 < n && Character.isLowSurrogate(text.charAt(i + 1));
                if (keep) {
                    if (out != null) {
                        out.append(c);
                    }
                    c = text.charAt(++i);
                }
            } else {
                keep = !Character.isLowSurrogate(c) && c != '\uFFFE' && c != '\uFFFF';
            }
            if (!keep && out == null) {
                out = new StringBuilder(n).append(text, 0, i);
            } else if (keep && out != null) {
                out.append(c);
            }
        }
        return out == null ? text : out.toString();
    }
}
