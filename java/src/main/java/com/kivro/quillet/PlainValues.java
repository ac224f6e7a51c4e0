package com.kivro.quillet;

import com.kivro.plinth.FMException;
import com.kivro.plinth.PluginContext;
import com.kivro.plinth.conversion.Converters;
import com.kivro.plinth.types.FMBinaryInterface;
import com.kivro.plinth.types.FMData;
import java.io.IOException;
import java.io.InputStream;
import java.math.BigDecimal;
import java.time.Instant;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.ZoneId;
import java.util.Base64;

/**
 * A FileMaker value as the plain value a document kind writes, checked in this order: a number
 * ({@link BigDecimal} of FileMaker's own digits), a container (its bytes as Base64 text), a
 * timestamp ({@link java.util.Date}), a time ({@link java.sql.Time}, whose text is hh:mm:ss), a
 * date ({@link java.sql.Date}, whose text is yyyy-mm-dd), else its text. Empty is empty text.
 */
final class PlainValues {
    static final int BASE64_LINE = 76;

    private PlainValues() {
    }

    static Object of(FMData value, PluginContext context) throws IOException, FMException {
        if (value == null || value.isEmpty()) {
            return "";
        }
        switch (value.getNativeType()) {
            case FMData.kDTNumber:
                return number(value);
            case FMData.kDTBinary:
                return base64(containerBytes(value, context));
            case FMData.kDTTimeStamp:
                return new java.util.Date(value.getDateTimeValue());
            case FMData.kDTTime:
                return java.sql.Time.valueOf(timeOfDay(value.getDateTimeValue()));
            case FMData.kDTDate:
                return new java.sql.Date(value.getDateTimeValue());
            default:
                Object text = Converters.forClass(String.class).convertData(value, String.class, context);
                return text == null ? "" : text;
        }
    }

    private static Object number(FMData value) {
        String text = value.getStringData();
        try {
            return new BigDecimal(text.trim());
        } catch (RuntimeException e) {
            return value.getDoubleData();
        }
    }

    private static LocalTime timeOfDay(long millis) {
        return LocalDateTime.ofInstant(Instant.ofEpochMilli(millis), ZoneId.systemDefault()).toLocalTime()
                .withNano(0);
    }

    private static byte[] containerBytes(FMData value, PluginContext context) throws IOException {
        FMBinaryInterface container = value.getFMBinary();
        if (container == null) {
            return new byte[0];
        }
        try (InputStream in = container.getBestInputStream()) {
            return in == null ? new byte[0] : in.readAllBytes();
        }
    }

    /** Base64 with a carriage return and line feed after every 76 characters, none after a shorter last line. */
    static String base64(byte[] bytes) {
        String encoded = Base64.getEncoder().encodeToString(bytes);
        StringBuilder out = new StringBuilder(encoded.length() + encoded.length() / BASE64_LINE * 2 + 2);
        for (int at = 0; at < encoded.length(); at += BASE64_LINE) {
            int end = Math.min(encoded.length(), at + BASE64_LINE);
            out.append(encoded, at, end);
            if (end - at == BASE64_LINE) {
                out.append("\r\n");
            }
        }
        return out.toString();
    }
}
