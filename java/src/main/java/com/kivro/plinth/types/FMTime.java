package com.kivro.plinth.types;

import java.time.Duration;

/** A time result: FileMaker's time type, a count of whole seconds. */
public class FMTime extends FMType {
    private final long seconds;

    public FMTime(Duration time) {
        this.seconds = time.getSeconds();
    }

    public long getSeconds() {
        return seconds;
    }

    @Override
    public void writeToData(FMData data) {
        data.setTimeValue(seconds);
    }

    /** Hours, minutes and seconds, as FileMaker shows a time: 18:45:30. */
    @Override
    public String getAsString() {
        long s = Math.abs(seconds);
        return String.format("%s%d:%02d:%02d", seconds < 0 ? "-" : "", s / 3600, s / 60 % 60, s % 60);
    }

    @Override
    public String toString() {
        return getAsString();
    }
}
