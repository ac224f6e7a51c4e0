package com.kivro.plinth.types;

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

    @Override
    public String getAsString() {
        return value == null ? null : value.toString();
    }

    @Override
    public String toString() {
        return String.valueOf(value);
    }
}
