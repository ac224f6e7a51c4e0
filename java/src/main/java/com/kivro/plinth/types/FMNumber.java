package com.kivro.plinth.types;

import java.math.BigDecimal;

/** A number result; FileMaker receives its text form, which it reads back as the same number. */
public class FMNumber extends FMType {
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
     * of FileMaker text takes as the same number. Floating-point values keep the shortest
     * digits that read back as the same value.
     */
    @Override
    public String getAsString() {
        if (value instanceof Double || value instanceof Float) {
            double number = value.doubleValue();
            if (Double.isNaN(number) || Double.isInfinite(number)) {
                return value.toString();
            }
            String shortest = value instanceof Float ? Float.toString(value.floatValue()) : Double.toString(number);
            return shortest.indexOf('E') < 0 ? shortest : new BigDecimal(shortest).stripTrailingZeros().toPlainString();
        }
        if (value instanceof BigDecimal) {
            return ((BigDecimal) value).toPlainString();
        }
        return value == null ? null : value.toString();
    }

    @Override
    public String toString() {
        return String.valueOf(value);
    }
}
