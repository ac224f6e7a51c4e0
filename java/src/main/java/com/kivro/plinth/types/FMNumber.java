package com.kivro.plinth.types;

import java.math.BigDecimal;
import java.math.MathContext;
import java.math.RoundingMode;

/** A number result; FileMaker receives its text form, which it reads back as the same number. */
public class FMNumber extends FMType {
    /** Normal doubles tell apart any two decimals of up to this many significant digits. */
    private static final int SURE_DIGITS = 15;
    private final Number value;

    public FMNumber(Number value) {
        this.value = value;
    }

    public FMNumber(int value) {
        this.value = value;
    }

    public FMNumber(long value) {
        this.value = value;
    }

    public FMNumber(boolean value) {
        this.value = value ? 1 : 0;
    }

    public Number getAsNumber() {
        return value;
    }

    @Override
    public void writeToData(FMData data) {
        data.setStringData(getAsString());
    }

    /**
     * The number's text without an exponent: 1.5E10 is written "15000000000", which any reader
     * of FileMaker text takes as the same number. Doubles keep the fewest digits that read back
     * as the same double; FileMaker keeps every digit it is given, so a digit more would change
     * the number it stores (1.0E23 would become 99999999999999990000000).
     */
    @Override
    public String getAsString() {
        if (value instanceof Double || value instanceof Float) {
            double number = value.doubleValue();
            if (Double.isNaN(number) || Double.isInfinite(number)) {
                return value.toString();
            }
            if (value instanceof Float) {
                // Float.toString gives the shortest text only from Java 19 on (17 writes
                // 1.50000005E10 for 1.5E10f), so the shortest is found here on every release.
                String text = Float.toString(value.floatValue());
                BigDecimal shortest = fewestDigits(value.floatValue());
                if (text.indexOf('E') < 0 && new BigDecimal(text).compareTo(shortest) == 0) {
                    return text;
                }
                return shortest.stripTrailingZeros().toPlainString();
            }
            String text = Double.toString(number);
            if (significantDigits(text) <= SURE_DIGITS && Math.abs(number) >= Double.MIN_NORMAL) {
                // No other decimal this short reads back as the same double: the text is the shortest.
                return text.indexOf('E') < 0 ? text : new BigDecimal(text).stripTrailingZeros().toPlainString();
            }
            BigDecimal shortest = fewestDigits(number);
            if (text.indexOf('E') < 0 && new BigDecimal(text).compareTo(shortest) == 0) {
                return text;
            }
            return shortest.stripTrailingZeros().toPlainString();
        }
        if (value instanceof BigDecimal) {
            return ((BigDecimal) value).toPlainString();
        }
        return value == null ? null : value.toString();
    }

    /**
     * The digits of a number's text, counted from the first non-zero one to the exponent;
     * trailing zeros count too, which can only send a text the long way.
     */
    private static int significantDigits(String text) {
        int count = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == 'E') {
                break;
            }
            if (c >= '1' && c <= '9' || c == '0' && count > 0) {
                count++;
            }
        }
        return count;
    }

    /**
     * The decimal with the fewest significant digits that reads back as the double. The
     * nearest one of each length is tried first; the ones just below and above also count,
     * since the double's neighbours need not lie equally far on both sides.
     */
    static BigDecimal fewestDigits(double number) {
        return fewestDigits(new BigDecimal(number), 17, candidate -> candidate.doubleValue() == number);
    }

    /** The same for a float: at most 9 significant digits tell every float apart. */
    static BigDecimal fewestDigits(float number) {
        return fewestDigits(new BigDecimal(number), 9, candidate -> candidate.floatValue() == number);
    }

    private static BigDecimal fewestDigits(BigDecimal exact, int mostDigits,
            java.util.function.Predicate<BigDecimal> readsBack) {
        for (int digits = 1; digits < mostDigits; digits++) {
            for (RoundingMode mode : new RoundingMode[] {RoundingMode.HALF_EVEN, RoundingMode.FLOOR,
                RoundingMode.CEILING}) {
                BigDecimal candidate = exact.round(new MathContext(digits, mode));
                if (readsBack.test(candidate)) {
                    return candidate;
                }
            }
        }
        return exact.round(new MathContext(mostDigits, RoundingMode.HALF_EVEN));
    }

    @Override
    public String toString() {
        return String.valueOf(value);
    }
}
