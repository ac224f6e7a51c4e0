package com.kivro.plinth.conversion;

import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;

/** The converters that fill function parameters from FileMaker values: the built-in ones, then the plug-in's. */
public final class Converters {
    private static final List<Converter> CONVERTERS = new CopyOnWriteArrayList<>(BuiltInConverters.all());

    private Converters() {
    }

    /** The first registered converter that accepts the type; more specific ones come first. */
    public static Converter forClass(Class<?> type) throws UnsupportedTypeConversionException {
        for (Converter converter : CONVERTERS) {
            if (converter.canConvertTo(type)) {
                return converter;
            }
        }
        throw new UnsupportedTypeConversionException(type);
    }

    /** Plug-in converters come after the built-in ones. */
    public static void add(Converter converter) {
        CONVERTERS.add(converter);
    }
}
