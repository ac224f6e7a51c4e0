package com.kivro.plinth.conversion;

import com.kivro.plinth.FMException;

/** A parameter type that no converter can fill; keeps its method from being registered. */
public class UnsupportedTypeConversionException extends FMException {
    public UnsupportedTypeConversionException(Class<?> type) {
        super(-2, "No conversion capability for class " + type.getName());
    }
}
