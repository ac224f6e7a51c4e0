package com.kivro.plinth.types;

import com.kivro.plinth.FMException;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;

/** A value a plug-in function returns to FileMaker; also home of the converter registry. */
public abstract class FMType {
    private static final List<Converter> CONVERTERS = new CopyOnWriteArrayList<>(BuiltInConverters.all());

    /** Stores this value into a FileMaker data value. */
    public abstract void writeToData(FMData data);

    public abstract String getAsString();

    /** The first registered converter that accepts the type; more specific ones come first. */
    public static Converter converterForClass(Class<?> type) throws UnsupportedTypeConversionException {
        for (Converter converter : CONVERTERS) {
            if (converter.canConvertTo(type)) {
                return converter;
            }
        }
        throw new UnsupportedTypeConversionException(type);
    }

    /** The parameter type that reads a field of the given FileMaker field type. */
    public static Class<?> classForFMType(String typeName) {
        if (typeName == null) {
            throw new IllegalArgumentException("typeName must not be null.");
        }
        switch (typeName.toLowerCase(java.util.Locale.ROOT)) {
            case "text":
                return String.class;
            case "number":
                return java.math.BigDecimal.class;
            case "date":
            case "time":
            case "timestamp":
                return java.util.Date.class;
            case "container":
                return FMData.class;
            default:
                throw new IllegalArgumentException("Unknown FM type '" + typeName + "'");
        }
    }

    /**
     * The FileMaker value for any object a plug-in wants to return: texts, numbers,
     * files and URLs as containers, images as PNG or JPEG, arrays and collections as lines.
     */
    public static FMType bestTypeForJavaObject(Object object) {
        return BestType.of(object);
    }

    /** Plug-in converters come after the built-in ones. */
    public static void addConverter(Converter converter) {
        CONVERTERS.add(converter);
    }

    /** A parameter type that no converter can fill; keeps its method from being registered. */
    public static class UnsupportedTypeConversionException extends FMException {
        public UnsupportedTypeConversionException(Class<?> type) {
            super(-2, "No conversion capability for class " + type.getName());
        }
    }
}
