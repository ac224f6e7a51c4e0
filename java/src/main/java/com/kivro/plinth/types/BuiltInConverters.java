package com.kivro.plinth.types;

import com.kivro.plinth.PluginContext;
import java.math.BigDecimal;
import java.util.Date;
import java.util.List;

/**
 * The converters every plug-in gets, most specific first. Numbers share one empty rule:
 * a zero whose text is empty was an empty argument, so object parameters get null.
 */
final class BuiltInConverters {
    private BuiltInConverters() {
    }

    static List<Converter> all() {
        return List.of(
                number(int.class, Integer.class, raw -> (int) raw.getLongData(), 0),
                number(long.class, Long.class, FMData::getLongData, 0L),
                exactType(BigDecimal.class, (raw, type) -> {
                    double value = raw.getDoubleData();
                    return value == 0 && emptyText(raw) ? null : new BigDecimal(value);
                }),
                number(double.class, Double.class, FMData::getDoubleData, 0d),
                new BooleanConverter(),
                exactType(FMText.class, (raw, type) -> raw.getFMText()),
                exactType(String.class, (raw, type) -> plainText(raw)),
                exactType(Date.class, (raw, type) -> {
                    long millis = raw.getDateTimeValue();
                    return millis == 0 ? null : new Date(millis);
                }),
                exactType(FMData.class, (raw, type) -> raw.isEmpty() ? null : raw));
    }

    /** FileMaker's carriage returns become line feeds: plug-in code only ever sees line feeds. */
    static String plainText(FMData raw) {
        if (raw.isEmpty()) {
            return null;
        }
        String text = raw.getStringData();
        if (text == null || text.isEmpty()) {
            return null;
        }
        return text.replace('\r', '\n');
    }

    private static boolean emptyText(FMData raw) {
        String text = raw.getStringData();
        return text == null || text.isEmpty();
    }

    private interface Reader {
        Object read(FMData raw, Class<?> type);
    }

    private static Converter exactType(Class<?> accepted, Reader reader) {
        return new Converter() {
            @Override
            public boolean canConvertTo(Class<?> type) {
                return type == accepted;
            }

            @Override
            public Object convertData(FMData raw, Class<?> type, PluginContext context) {
                return reader.read(raw, type);
            }
        };
    }

    private static Converter number(Class<?> primitive, Class<?> boxed,
            java.util.function.Function<FMData, Object> read, Object zero) {
        return new Converter() {
            @Override
            public boolean canConvertTo(Class<?> type) {
                return type == primitive || type == boxed;
            }

            @Override
            public Object convertData(FMData raw, Class<?> type, PluginContext context) {
                Object value = read.apply(raw);
                if (value.equals(zero) && emptyText(raw)) {
                    return type.isPrimitive() ? zero : null;
                }
                return value;
            }
        };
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
}
