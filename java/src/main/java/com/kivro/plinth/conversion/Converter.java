package com.kivro.plinth.conversion;

import com.kivro.plinth.FMException;
import com.kivro.plinth.PluginContext;
import com.kivro.plinth.types.FMData;

/**
 * Turns one FileMaker argument into the value a method parameter expects. Chosen once per
 * parameter when a function is discovered, so a call only runs the chosen converter.
 * Converters hold no state.
 */
public interface Converter {
    boolean canConvertTo(Class<?> type);

    Object convertData(FMData raw, Class<?> type, PluginContext context) throws FMException;

    /**
     * How a user writes a value this converter takes, as a sentence for the message of a
     * failed conversion; null when the reason says enough.
     */
    default String acceptedForms() {
        return null;
    }
}
