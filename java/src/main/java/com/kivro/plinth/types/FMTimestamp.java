package com.kivro.plinth.types;

import java.util.Date;

/** A date and time result, stored as FileMaker's wall-clock time in the default time zone. */
public class FMTimestamp extends FMType {
    private final Date date;

    public FMTimestamp(Date date) {
        this.date = date;
    }

    public Date getDate() {
        return date;
    }

    /** A null date leaves the result as FileMaker made it. */
    @Override
    public void writeToData(FMData data) {
        if (date != null) {
            data.setDateTimeValue(date.getTime());
        }
    }

    @Override
    public String getAsString() {
        return date == null ? null : date.toString();
    }

    @Override
    public String toString() {
        return String.valueOf(getAsString());
    }
}
