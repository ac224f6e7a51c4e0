package com.kivro.plinth.conversion;

import com.kivro.plinth.PluginContext;
import com.kivro.plinth.PluginUtils;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.plinth.types.FMBinary;
import com.kivro.plinth.types.FMBinaryInterface;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMTextReader;
import com.kivro.plinth.types.FMType;
import com.kivro.plinth.types.FileReference;
import com.kivro.plinth.types.PlainText;
import java.io.File;
import java.io.IOException;
import java.io.Reader;
import java.io.StringReader;
import java.io.UncheckedIOException;
import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Modifier;
import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.Collections;
import java.util.Date;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.function.Function;
import java.util.function.Predicate;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The converters every plug-in gets, most specific first. Numbers share one empty rule:
 * a zero whose text is empty was an empty argument, so object parameters get null.
 */
public final class BuiltInConverters {
    private static final Logger log = Logger.getLogger(BuiltInConverters.class.getName());

    private BuiltInConverters() {
    }

    static List<Converter> all() {
        return List.of(
                number(int.class, Integer.class, raw -> (int) (long) raw),
                wideNumber(long.class, Long.class),
                accepting(type -> type == BigDecimal.class, (raw, type) -> {
                    double value = raw.getDoubleData();
                    return value == 0 && emptyText(raw) ? null : new BigDecimal(value);
                }),
                doubles(double.class, Double.class, value -> value),
                doubles(float.class, Float.class, value -> (float) (double) value),
                number(short.class, Short.class, raw -> (short) (long) raw),
                accepting(type -> type == BigInteger.class, (raw, type) -> {
                    long value = wideInteger(raw);
                    return value == 0 && emptyText(raw) ? null : BigInteger.valueOf(value);
                }),
                number(byte.class, Byte.class, raw -> (byte) (long) raw),
                accepting(BuiltInConverters::isOtherNumber, BuiltInConverters::otherNumber),
                new BooleanConverter(),
                accepting(type -> type == FMText.class, (raw, type) -> raw.getFMText()),
                new PlainTextConverter(),
                accepting(type -> type == Reader.class || type == FMTextReader.class,
                        (raw, type) -> new FMTextReader(raw.getFMText())),
                accepting(type -> type == Date.class, (raw, type) -> {
                    long seconds = raw.fileMakerSeconds();
                    return seconds == 0 ? null : new Date(FMData.millisFromFileMakerSeconds(seconds));
                }),
                accepting(type -> Date.class.isAssignableFrom(type), BuiltInConverters::dateSubtype),
                accepting(type -> type == FMBinary.class || type == FMBinaryInterface.class
                        || type == FileReference.class, BuiltInConverters::container),
                accepting(Map.class::isAssignableFrom, BuiltInConverters::map),
                accepting(type -> type == FMData.class, (raw, type) -> raw.isEmpty() ? null : raw),
                accepting(type -> type == FMType.class, (raw, type) -> raw.getFMType()),
                new ColorConverter(),
                accepting(type -> type == File.class,
                        (raw, type) -> raw.isEmpty() ? null : PluginUtils.fileForFMPath(raw.getStringData())),
                new InputStreamInfoConverter());
    }

    /** Plain text for string parameters and for everything read like one. */
    static String plainText(FMData raw) {
        return PlainText.of(raw);
    }

    private static boolean emptyText(FMData raw) {
        String text = raw.getStringData();
        return text == null || text.isEmpty();
    }

    private interface Reading {
        Object read(FMData raw, Class<?> type);
    }

    private static Converter accepting(Predicate<Class<?>> accepts, Reading reading) {
        return new Converter() {
            @Override
            public boolean canConvertTo(Class<?> type) {
                return accepts.test(type);
            }

            @Override
            public Object convertData(FMData raw, Class<?> type, PluginContext context) {
                return reading.read(raw, type);
            }
        };
    }

    /** Integers read as FileMaker's 32-bit integer, then narrowed to the parameter's width. */
    private static Converter number(Class<?> primitive, Class<?> boxed, Function<Long, Object> narrow) {
        return accepting(type -> type == primitive || type == boxed, (raw, type) -> {
            long value = raw.getLongData();
            if (value == 0 && emptyText(raw)) {
                return type.isPrimitive() ? narrow.apply(0L) : null;
            }
            return narrow.apply(value);
        });
    }

    /**
     * 64-bit parameters. FileMaker's integer reading stops at the 32-bit limits; a value read
     * as one of them may lie beyond, and its floating-point reading has the whole number
     * (a timestamp's seconds, a file size).
     */
    private static Converter wideNumber(Class<?> primitive, Class<?> boxed) {
        return accepting(type -> type == primitive || type == boxed, (raw, type) -> {
            long value = wideInteger(raw);
            if (value == 0 && emptyText(raw)) {
                return type.isPrimitive() ? 0L : null;
            }
            return value;
        });
    }

    private static long wideInteger(FMData raw) {
        long value = raw.getLongData();
        if (value == Integer.MAX_VALUE || value == Integer.MIN_VALUE) {
            return (long) raw.getDoubleData();
        }
        return value;
    }

    private static Converter doubles(Class<?> primitive, Class<?> boxed, Function<Double, Object> narrow) {
        return accepting(type -> type == primitive || type == boxed, (raw, type) -> {
            double value = raw.getDoubleData();
            if (value == 0 && emptyText(raw)) {
                return type.isPrimitive() ? narrow.apply(0d) : null;
            }
            return narrow.apply(value);
        });
    }

    /** Other number types are built from the argument's text; only those that can be are offered. */
    private static boolean isOtherNumber(Class<?> type) {
        if (!Number.class.isAssignableFrom(type) || Modifier.isAbstract(type.getModifiers())) {
            return false;
        }
        try {
            type.getConstructor(String.class);
            return true;
        } catch (NoSuchMethodException e) {
            return false;
        }
    }

    private static Object otherNumber(FMData raw, Class<?> type) {
        String text = raw.getStringData();
        if (text == null || text.isEmpty()) {
            return null;
        }
        try {
            return type.getConstructor(String.class).newInstance(text);
        } catch (InvocationTargetException e) {
            throw new IllegalArgumentException("Cannot read '" + text + "' as a number", e.getCause());
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("This function's number parameter cannot be filled", e);
        }
    }

    /**
     * Only a value with no date reads as null: the instant 0 (1 January 1970 00:00:00 UTC) is
     * a date like any other.
     */
    private static Object dateSubtype(FMData raw, Class<?> type) {
        long seconds = raw.fileMakerSeconds();
        if (seconds == 0) {
            return null;
        }
        long millis = FMData.millisFromFileMakerSeconds(seconds);
        try {
            Constructor<?> constructor = type.getConstructor(long.class);
            return constructor.newInstance(millis);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("This function's date parameter cannot be filled", e);
        }
    }

    /**
     * A container parameter gets the stored container; a reference parameter also takes a
     * path or URL written as text.
     */
    private static Object container(FMData raw, Class<?> type) {
        if (raw.isEmpty()) {
            return null;
        }
        FMBinaryInterface value = null;
        try {
            if (type == FMBinary.class) {
                value = new FMBinary(raw.getFMBinaryToken(), raw);
            } else if (type == FMBinaryInterface.class) {
                value = raw.getFMBinary();
            }
            if ((value == null || value.getStreamTypes().isEmpty()) && type != FMBinary.class) {
                String text = raw.getStringData();
                if (text != null && !text.isEmpty()) {
                    value = new FileReference(text);
                }
            }
        } catch (RuntimeException e) {
            log.log(Level.SEVERE, "Could not extract FileReference", e);
        }
        return value;
    }

    /**
     * Options as a properties text. It is read as characters, so values beyond Latin-1 keep
     * their characters. Only an empty argument gives the empty, unmodifiable map; any other
     * text gives a properties map, even one that holds only comments.
     */
    @SuppressWarnings("unchecked")
    private static Object map(FMData raw, Class<?> type) {
        if (raw.isEmpty() && type.isInstance(Collections.emptyMap())) {
            return Collections.emptyMap();
        }
        Properties properties = new Properties();
        if (!raw.isEmpty()) {
            try {
                properties.load(new StringReader(raw.getStringData()));
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
        if (type.isInstance(properties)) {
            return properties;
        }
        try {
            Map<Object, Object> map = (Map<Object, Object>) type.getConstructor().newInstance();
            map.putAll(properties);
            return map;
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("This function's options parameter cannot be filled", e);
        }
    }

    private static final class BooleanConverter implements Converter {
        @Override
        public boolean canConvertTo(Class<?> type) {
            return type == boolean.class || type == Boolean.class;
        }

        @Override
        public Object convertData(FMData raw, Class<?> type, PluginContext context) {
            if (raw.getLongData() != 0) {
                return Boolean.TRUE;
            }
            if (type.isPrimitive()) {
                return Boolean.FALSE;
            }
            return raw.isEmpty() ? null : Boolean.FALSE;
        }
    }

    private static final class InputStreamInfoConverter implements Converter {
        @Override
        public boolean canConvertTo(Class<?> type) {
            return type == InputStreamInfo.class;
        }

        @Override
        public Object convertData(FMData raw, Class<?> type, PluginContext context) {
            try {
                return PluginUtils.getInputStreamInfo(raw, context);
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
    }
}
