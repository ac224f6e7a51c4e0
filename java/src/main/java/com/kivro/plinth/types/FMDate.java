package com.kivro.plinth.types;

/** Kept for plug-ins that name the type; return {@link FMTimestamp} instead. */
public class FMDate extends FMType {
    @Override
    public void writeToData(FMData data) {
        throw new UnsupportedOperationException("This feature has not been implemented yet.");
    }

    @Override
    public String getAsString() {
        throw new UnsupportedOperationException("This feature has not been implemented yet.");
    }
}
