package com.kivro.plinthtest;

import com.kivro.plinth.FMException;
import com.kivro.plinth.KivroPlugin;
import com.kivro.plinth.conversion.Converters;
import com.kivro.plinth.types.FMCharacterStyle;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMTextReader;
import com.kivro.plinth.types.FMTimestamp;
import com.kivro.plinth.types.FMType;
import java.awt.Color;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.Reader;
import java.io.StringReader;
import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.Arrays;
import java.util.Date;
import java.util.List;
import java.util.Map;
import java.util.TimeZone;
import java.util.TreeMap;

/**
 * Test functions for argument conversion: one function per parameter type, each answering
 * with what its parameter received ("Integer:5", "null"), and functions returning every
 * kind of result.
 */
public abstract class ValueFunctions extends KivroPlugin {
    /** What a parameter received: its class and value, line breaks made visible. */
    static FMText received(Object value) {
        if (value == null) {
            return new FMText("null");
        }
        String shown = String.valueOf(value).replace("\r", "<CR>").replace("\n", "<LF>");
        return new FMText(value.getClass().getSimpleName() + ":" + shown);
    }

    public FMText PlinthTestInt(int value) {
        return received(value);
    }

    public FMText PlinthTestInteger(Integer value) {
        return received(value);
    }

    public FMText PlinthTestLong(long value) {
        return received(value);
    }

    public FMText PlinthTestLongObject(Long value) {
        return received(value);
    }

    public FMText PlinthTestDecimal(BigDecimal value) {
        return received(value);
    }

    public FMText PlinthTestDouble(double value) {
        return received(value);
    }

    public FMText PlinthTestFloat(Float value) {
        return received(value);
    }

    public FMText PlinthTestShort(short value) {
        return received(value);
    }

    public FMText PlinthTestBigInteger(BigInteger value) {
        return received(value);
    }

    public FMText PlinthTestByte(byte value) {
        return received(value);
    }

    public FMText PlinthTestBoolean(boolean value) {
        return received(value);
    }

    public FMText PlinthTestBooleanObject(Boolean value) {
        return received(value);
    }

    public FMText PlinthTestString(String value) {
        return received(value);
    }

    /** The length of a text argument, for timing long texts without a long result. */
    public com.kivro.plinth.types.FMNumber PlinthTestLength(String value) {
        return new com.kivro.plinth.types.FMNumber(value == null ? 0 : value.length());
    }

    /** Returns the text it was given, styles and all. */
    public FMText PlinthTestStyledEcho(FMText value) {
        return value;
    }

    public FMText PlinthTestReader(Reader value) throws IOException {
        StringBuilder text = new StringBuilder();
        char[] block = new char[7];
        int read;
        while ((read = value.read(block, 0, block.length)) >= 0) {
            text.append(block, 0, read);
        }
        return received(text.toString());
    }

    public FMText PlinthTestDate(Date value) {
        return value == null ? received(null) : new FMText("Date:" + value.getTime());
    }

    public FMText PlinthTestSqlTimestamp(java.sql.Timestamp value) {
        return value == null ? received(null) : new FMText("Timestamp:" + value.getTime());
    }

    public FMText PlinthTestMap(Map<?, ?> value) {
        return new FMText(value.getClass().getSimpleName() + ":" + new TreeMap<>(value));
    }

    public FMText PlinthTestData(FMData value) {
        return value == null ? received(null) : new FMText("FMData:" + value.getNativeType());
    }

    public FMText PlinthTestType(FMType value) {
        return new FMText(value.getClass().getSimpleName() + ":" + value.getAsString());
    }

    public FMText PlinthTestColor(Color value) {
        return value == null ? received(null)
                : new FMText(value.getRed() + "," + value.getGreen() + "," + value.getBlue() + "," + value.getAlpha());
    }

    public FMText PlinthTestFile(java.io.File value) {
        return received(value);
    }

    /** Runs the converter for a class inside the call, so a conversion failure becomes the last error. */
    @com.kivro.plinth.FMFunction(prototype = "className ; value")
    public FMText PlinthTestConvert(String className, FMData value) throws Exception {
        Class<?> type = Class.forName(className);
        return received(Converters.forClass(type).convertData(value, type, getContext()));
    }

    /** Both ways of reading text: the string parameter's path and the plain value with line feeds. */
    public FMText PlinthTestTextPaths(FMData value) throws FMException {
        Object converted = Converters.forClass(String.class).convertData(value, String.class, getContext());
        String plain = value.getStringData().replace('\r', '\n');
        return new FMText(plain.equals(converted) ? "same " + plain.length() : "differs");
    }

    /** A value for every kind of result the reverse conversion knows. */
    @com.kivro.plinth.FMFunction(prototype = "kind")
    public FMType PlinthTestResult(String kind) throws Exception {
        switch (kind) {
            case "list":
                return FMType.bestTypeForJavaObject(List.of("a", "b"));
            case "table":
                return FMType.bestTypeForJavaObject(new String[][] {{"a", "b"}, {"c", "d"}});
            case "color":
                return FMType.bestTypeForJavaObject(new Color(10, 20, 30));
            case "integer":
                return FMType.bestTypeForJavaObject(42);
            case "double":
                return FMType.bestTypeForJavaObject(0.1);
            case "boolean":
                return FMType.bestTypeForJavaObject(true);
            case "reader":
                return FMType.bestTypeForJavaObject(new StringReader("a\r\nb\nc"));
            case "date":
                return FMType.bestTypeForJavaObject(new Date(1_000_000_000_000L));
            case "image":
                return FMType.bestTypeForJavaObject(new BufferedImage(3, 2, BufferedImage.TYPE_INT_RGB));
            case "argbimage":
                return FMType.bestTypeForJavaObject(new BufferedImage(3, 2, BufferedImage.TYPE_INT_ARGB));
            case "abgrimage":
                // What ImageIO reads from a PNG with transparency: alpha, but not packed ARGB.
                return FMType.bestTypeForJavaObject(new BufferedImage(3, 2, BufferedImage.TYPE_4BYTE_ABGR));
            case "scaledimage":
                // An image that is not an in-memory raster.
                return FMType.bestTypeForJavaObject(new BufferedImage(6, 4, BufferedImage.TYPE_INT_RGB)
                        .getScaledInstance(3, 2, java.awt.Image.SCALE_DEFAULT));
            case "longreader":
                // A carriage return ends the first 524288-character block and its line feed opens the next.
                return FMType.bestTypeForJavaObject(new StringReader("x".repeat(524287) + "\r\ny\nz"));
            case "file":
                return FMType.bestTypeForJavaObject(new java.io.File("/etc/hostname"));
            case "missingfile":
                return FMType.bestTypeForJavaObject(new java.io.File("/nonexistent/plinth.txt"));
            case "url":
                return FMType.bestTypeForJavaObject(new java.io.File("/etc/hostname").toURI().toURL());
            case "nullnumber":
                return new com.kivro.plinth.types.FMNumber((Number) null);
            case "other":
                return FMType.bestTypeForJavaObject(Arrays.asList(1, 2).iterator().getClass());
            case "null":
                return FMType.bestTypeForJavaObject(null);
            default:
                throw new IllegalArgumentException("unknown kind " + kind);
        }
    }

    /** "Hello world" with world bold, red and 18 points. */
    public FMText PlinthTestStyled() {
        FMText text = new FMText("Hello world");
        FMCharacterStyle style = new FMCharacterStyle();
        style.setFaces("bold");
        style.setFontSize(18);
        style.setColor(255, 0, 0, 255);
        text.setStyle(style, 6, FMText.Size_End);
        return text;
    }

    /** The faces and size of the style at a position of the text argument. */
    @com.kivro.plinth.FMFunction(prototype = "text ; position")
    public FMText PlinthTestStyleAt(FMText text, int position) {
        FMCharacterStyle style = text.getStyle(position);
        return new FMText("face=" + style.getFace() + " size=" + style.getFontSize());
    }

    /** A calculation's value as milliseconds since 1970, read in the given time zone. */
    @com.kivro.plinth.FMFunction(prototype = "expression ; zone")
    public FMText PlinthTestMillisIn(String expression, String zone) throws FMException {
        FMData value = getContext().evaluateExpression(expression);
        TimeZone previous = TimeZone.getDefault();
        TimeZone.setDefault(TimeZone.getTimeZone(zone));
        try {
            return new FMText(String.valueOf(value.getDateTimeValue()));
        } finally {
            TimeZone.setDefault(previous);
        }
    }

    /**
     * A calculation's value through the date and the timestamp parameter converters, read in
     * the given time zone: each as milliseconds since 1970, or null.
     */
    @com.kivro.plinth.FMFunction(prototype = "expression ; zone")
    public FMText PlinthTestDateIn(String expression, String zone) throws FMException {
        FMData value = getContext().evaluateExpression(expression);
        TimeZone previous = TimeZone.getDefault();
        TimeZone.setDefault(TimeZone.getTimeZone(zone));
        try {
            Object date = Converters.forClass(Date.class).convertData(value, Date.class, getContext());
            Object stamp = Converters.forClass(java.sql.Timestamp.class).convertData(value,
                    java.sql.Timestamp.class, getContext());
            return new FMText(millis(date) + " " + millis(stamp));
        } finally {
            TimeZone.setDefault(previous);
        }
    }

    private static String millis(Object date) {
        return date == null ? "null" : String.valueOf(((Date) date).getTime());
    }

    /** A text made here, read, extended and read again: "first|second|text form". */
    public FMText PlinthTestReadAfterAppend() throws IOException {
        FMText text = new FMText(new StringReader("one"));
        String first = text.getAsString();
        text.appendText(new FMText(" two"));
        return new FMText(first + "|" + text.getAsString() + "|" + text);
    }

    /** Stores a timestamp argument while the default locale is the given one; answers the stored text. */
    @com.kivro.plinth.FMFunction(prototype = "timestamp ; locale")
    public FMText PlinthTestTimestampIn(Date value, String locale) {
        java.util.Locale previous = java.util.Locale.getDefault();
        java.util.Locale.setDefault(java.util.Locale.forLanguageTag(locale));
        try {
            FMData stored = new FMData();
            new FMTimestamp(value).writeToData(stored);
            return new FMText(stored.getStringData());
        } finally {
            java.util.Locale.setDefault(previous);
        }
    }

    /** Reads a timestamp argument and writes it back. */
    public FMTimestamp PlinthTestTimestampEcho(Date value) {
        return new FMTimestamp(value);
    }

    /** Reading an argument on another thread must fail. */
    public FMText PlinthTestOtherThread(FMData value) throws InterruptedException {
        String[] outcome = new String[1];
        Thread thread = new Thread(() -> {
            try {
                outcome[0] = value.getStringData();
            } catch (IllegalStateException e) {
                outcome[0] = e.getMessage();
            }
        });
        thread.start();
        thread.join();
        return new FMText(outcome[0]);
    }

    /** Makes texts, styles, data values and containers, for the leak check. */
    public FMText PlinthTestMakeObjects() throws IOException {
        FMText text = new FMText(new StringReader("one\ntwo"));
        text.setStyle(new FMCharacterStyle(0, FMCharacterStyle.Face_Bold, 14), 0, 3);
        text.getStyle(0);
        text.getDefaultStyle();
        FMData data = new FMData();
        data.setStringData("x");
        new FMText("made").appendText(text);
        com.kivro.plinth.types.FMBinary container = com.kivro.plinth.types.FMBinary.fmBinaryForData(
                new byte[] {1, 2, 3}, "a.bin", null);
        container.writeToData(new FMData());
        new FMTextReader(text).read(new char[3], 0, 3);
        return text;
    }
}
