package com.kivro.plinth;

import com.kivro.plinth.types.FMData;

/** A FileMaker data value held in memory: reads what the test set, records what is written. */
class FakeData extends FMData {
    String text;
    double number;
    boolean empty;
    RuntimeException readFailure;

    FakeData(String text) {
        super(0, null);
        set(text);
    }

    static FakeData empty() {
        return new FakeData("");
    }

    static FakeData failing(RuntimeException failure) {
        FakeData data = new FakeData("x");
        data.readFailure = failure;
        return data;
    }

    /** Reads like FileMaker does: text that is not a number counts as 0. */
    final void set(String value) {
        text = value;
        empty = value.isEmpty();
        try {
            number = Double.parseDouble(value);
        } catch (NumberFormatException e) {
            number = 0;
        }
    }

    private void checkRead() {
        if (readFailure != null) {
            throw readFailure;
        }
    }

    @Override
    public String getStringData() {
        return getStringData(true);
    }

    @Override
    public String getStringData(boolean check) {
        checkRead();
        return text;
    }

    @Override
    public void setStringData(String value) {
        set(value == null ? "" : value);
    }

    @Override
    public long getLongData() {
        checkRead();
        return (long) number;
    }

    @Override
    public double getDoubleData() {
        checkRead();
        return number;
    }

    @Override
    public com.kivro.plinth.types.FMText getFMText() {
        checkRead();
        return new com.kivro.plinth.types.FMText(text);
    }

    @Override
    public boolean isEmpty() {
        checkRead();
        return empty;
    }
}
