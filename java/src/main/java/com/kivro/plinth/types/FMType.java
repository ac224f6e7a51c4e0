package com.kivro.plinth.types;

/** A value a plug-in function returns to FileMaker. */
public abstract class FMType {
    /** Stores this value into a FileMaker data value. */
    public abstract void writeToData(FMData data);

    public abstract String getAsString();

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
}
