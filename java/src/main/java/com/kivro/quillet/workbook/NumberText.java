package com.kivro.quillet.workbook;

import com.kivro.plinth.types.FMNumber;
import java.math.BigDecimal;
import java.math.BigInteger;

/**
 * Numbers as a workbook stores them: invariant decimal text (a full stop, an optional exponent),
 * whatever the host's locale. Cells hold double-precision numbers, so a value is written in the
 * fewest digits that read back as the same double, and a text is only taken as a number when a
 * double can hold it.
 */
public final class NumberText {
    /** Past this exponent a stored text is no double, and expanding it could take any memory. */
    private static final int MAX_EXPONENT = 400;

    private NumberText() {
    }

    /** The shortest plain decimal that reads back as the double; whole numbers without ".0". */
    public static String shortest(double value) {
        if (value == 0) {
            return "0";
        }
        String text = new FMNumber(value).getAsString();
        return text.endsWith(".0") ? text.substring(0, text.length() - 2) : text;
    }

    /**
     * The decimal text for a number written to a cell, or null for one no cell can hold (not a
     * number, infinite, or beyond a double's range).
     */
    public static String forCell(Number number) {
        if (number instanceof Integer || number instanceof Long || number instanceof Short
                || number instanceof Byte || number instanceof BigInteger
                || number instanceof java.util.concurrent.atomic.AtomicInteger
                || number instanceof java.util.concurrent.atomic.AtomicLong) {
            return number.toString();
        }
        double value = number.doubleValue();
        if (Double.isNaN(value) || Double.isInfinite(value)) {
            return null;
        }
        if (number instanceof BigDecimal) {
            BigDecimal decimal = ((BigDecimal) number).stripTrailingZeros();
            // A FileMaker number may arrive as the exact value of a double: its 50 digits say no
            // more than the shortest text of that double does.
            if (decimal.precision() <= 17) {
                return decimal.toPlainString();
            }
        }
        return shortest(value);
    }

    /** A stored number, or null when the text is not one that a cell can hold. */
    public static BigDecimal parse(String stored) {
        if (stored == null) {
            return null;
        }
        String text = stored.trim();
        if (text.isEmpty() || text.length() > 1000) {
            return null;
        }
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (!(c >= '0' && c <= '9' || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
                return null;
            }
        }
        BigDecimal value;
        try {
            value = new BigDecimal(text);
        } catch (NumberFormatException e) {
            return null;
        }
        long exponent = (long) value.precision() - value.scale() - 1;
        if (value.signum() != 0 && (exponent > MAX_EXPONENT || exponent < -MAX_EXPONENT)) {
            return null;
        }
        return value;
    }
}
