package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.conversion.Converters;
import com.kivro.plinth.conversion.UnsupportedTypeConversionException;
import com.kivro.plinth.types.FMNumber;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMTimestamp;
import com.kivro.plinth.types.FMType;
import java.awt.Color;
import java.io.Reader;
import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.Collections;
import java.util.Date;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Argument conversion over in-memory values: the rules that need no FileMaker. */
class ValueConversionTest {
    private static Object convert(Class<?> type, String text) throws FMException {
        return Converters.forClass(type).convertData(new FakeData(text), type, null);
    }

    @Test
    void narrowNumberTypesKeepTheLowBitsAndEmptyRules() throws FMException {
        assertEquals((short) 4464, convert(short.class, "70000"));
        assertEquals((byte) 44, convert(Byte.class, "300"));
        assertEquals((short) 0, convert(short.class, ""));
        assertNull(convert(Short.class, ""));
        assertNull(convert(Float.class, ""));
        assertEquals(0.5f, convert(float.class, "0.5"));
        assertNull(convert(BigInteger.class, ""));
        assertEquals(BigInteger.ZERO, convert(BigInteger.class, "0"));
        assertEquals(new BigDecimal(0.1), convert(BigDecimal.class, "0.1"));
    }

    @Test
    void onlyConstructibleNumberTypesAreOffered() {
        assertThrows(UnsupportedTypeConversionException.class, () -> Converters.forClass(AtomicInteger.class));
        assertThrows(UnsupportedTypeConversionException.class, () -> Converters.forClass(Number.class));
        assertThrows(UnsupportedTypeConversionException.class, () -> Converters.forClass(char.class));
        assertThrows(UnsupportedTypeConversionException.class, () -> Converters.forClass(FMNumber.class));
    }

    @Test
    void longTextTakesTheChunkedPathAndReadsTheSame() throws FMException {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 200_001; i++) {
            text.append(i % 65536 == 65535 || i % 7 == 0 ? '\r' : (char) ('a' + i % 26));
        }
        String expected = text.toString().replace('\r', '\n');
        assertEquals(expected, convert(String.class, text.toString()));
        assertEquals("a\nb", convert(String.class, "a\rb"));
    }

    @Test
    void readersReadTheTextInParts() throws Exception {
        Reader reader = (Reader) convert(Reader.class, "abcdef");
        char[] buffer = new char[4];
        assertEquals(3, reader.read(buffer, 1, 3));
        assertEquals("abc", new String(buffer, 1, 3));
        assertEquals(2, reader.skip(2));
        assertEquals(1, reader.read(buffer, 0, 4));
        assertEquals(-1, reader.read(buffer, 0, 4));
    }

    @Test
    void mapsAreReadAsPropertiesTextAndEmptyGivesAnEmptyMap() throws FMException {
        assertSame(Collections.emptyMap(), convert(Map.class, ""));
        Properties properties = (Properties) convert(Map.class, "name=Grüße 中\rsize: 7\r# comment");
        assertEquals(Map.of("name", "Grüße 中", "size", "7"), properties);
        Object hashMap = convert(HashMap.class, "a=1");
        assertEquals(HashMap.class, hashMap.getClass());
        assertEquals(Map.of("a", "1"), hashMap);
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {"#FF0000|255|0|0", "16711680|255|0|0",
        // Three hex digits as web colours read them, not as #000FFF.
        "#FFF|255|255|255", "#f80|255|136|0", "0x00ff00|0|255|0", "010|0|0|8",
        "rgb(255, 0, 0)|255|0|0", "RGB(1,2,3)|1|2|3", "red|255|0|0", "Light_Gray|192|192|192", "orange|255|200|0"})
    void coloursFromCodesFunctionsAndNames(String text, int red, int green, int blue) throws FMException {
        assertEquals(new Color(red, green, blue), convert(Color.class, text));
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {"redd|Unable to convert 'redd' to a Color",
        "#GG0000|#GG0000 is not a valid color format", "rgb(1,2)|rgb(1,2) is not a valid color format",
        "rgb(300,0,0)|rgb(300,0,0) is not a valid color format",
        // Punctuation that changes a number's meaning fails rather than being read as other numbers.
        "'rgb(1.5, 2, 3)'|rgb(1.5, 2, 3) is not a valid color format", "rgb(-5,0,0)|rgb(-5,0,0) is not a valid color format",
        "'rgb(10%,20%,30%)'|rgb(10%,20%,30%) is not a valid color format",
        "'rgb(99999999999,0,0)'|rgb(99999999999,0,0) is not a valid color format",
        "rgb()|rgb() is not a valid color format", "#FFFFFFFF|#FFFFFFFF is not a valid color format",
        "99999999999|99999999999 is not a valid color format",
        // Past 24 bits a code would wrap around to another colour.
        "16777216|16777216 is not a valid color format", "#1000000|#1000000 is not a valid color format", "-1|Unable to convert '-1' to a Color"})
    void badColoursFailWithTheirText(String text, String message) {
        assertEquals(message, assertThrows(IllegalArgumentException.class, () -> convert(Color.class, text)).getMessage());
    }

    @Test
    void fieldTypeNamesMapToParameterTypes() {
        assertEquals(Date.class, FMType.classForFMType("TimeStamp"));
        assertEquals(String.class, FMType.classForFMType("text"));
        assertEquals("Unknown FM type 'calc'",
                assertThrows(IllegalArgumentException.class, () -> FMType.classForFMType("calc")).getMessage());
    }

    @ParameterizedTest
    @CsvSource({
        // value, as a double, as a float (which holds fewer digits): the fewest digits
        // that read back as the same number, on every Java release
        "1.5E10, 15000000000, 15000000000",
        "3.14159265358979, 3.14159265358979, 3.1415927",
        "1.0E20, 100000000000000000000, 100000000000000000000",
        "0.3, 0.3, 0.3",
        "1.0E-4, 0.0001, 0.0001",
        "-1.25E7, -12500000, -12500000",
        "2.5, 2.5, 2.5",
        "1.0, 1.0, 1.0",
    })
    void numbersAreWrittenWithoutAnExponent(double value, String asDouble, String asFloat) {
        assertEquals(asDouble, new FMNumber(value).getAsString());
        assertEquals(asFloat, new FMNumber((float) value).getAsString());
    }

    @ParameterizedTest
    @CsvSource({
        // Values for which the platform's own text has a digit too many.
        "1.0E23, 100000000000000000000000",
        "2.82879384806159E17, 282879384806159000",
        "-8.41E21, -8410000000000000000000",
        "0.30000000000000004, 0.30000000000000004",
        "0.1, 0.1",
    })
    void doublesAreWrittenWithTheFewestDigitsThatReadBack(double value, String expected) {
        assertEquals(expected, new FMNumber(value).getAsString());
    }

    @Test
    void theSmallestDoublesAreWrittenWithTheFewestDigitsToo() {
        // Below the normal range a double holds fewer digits, so a shorter text than the platform's reads back.
        assertEquals(new BigDecimal("5E-324").toPlainString(), new FMNumber(Double.MIN_VALUE).getAsString());
    }

    @Test
    void everyDoubleReadsBackFromItsText() {
        java.util.Random random = new java.util.Random(7);
        for (int i = 0; i < 20_000; i++) {
            double value = Double.longBitsToDouble(random.nextLong());
            if (Double.isNaN(value) || Double.isInfinite(value)) {
                continue;
            }
            String text = new FMNumber(value).getAsString();
            assertEquals(value, Double.parseDouble(text), text);
            BigDecimal written = new BigDecimal(text).stripTrailingZeros();
            BigDecimal platform = new BigDecimal(Double.toString(value)).stripTrailingZeros();
            assertTrue(written.precision() <= platform.precision(), text + " against " + Double.toString(value));
        }
    }

    @Test
    void decimalsAreWrittenWithoutAnExponentAndKeepTheirScale() {
        assertEquals("1000", new FMNumber(new BigDecimal("1E+3")).getAsString());
        assertEquals("0.00010", new FMNumber(new BigDecimal("1.0E-4")).getAsString());
        assertEquals("NaN", new FMNumber(Double.NaN).getAsString());
    }

    @Test
    void bestTypesForPlainJavaObjects() {
        assertEquals("a\rb", FMType.bestTypeForJavaObject(List.of("a", "b")).getAsString());
        assertEquals("a\tb\rc\td",
                FMType.bestTypeForJavaObject(new String[][] {{"a", "b"}, {"c", "d"}}).getAsString());
        assertEquals("1\r2", FMType.bestTypeForJavaObject(new int[] {1, 2}).getAsString());
        assertEquals("RGB(1,2,3)", FMType.bestTypeForJavaObject(new Color(1, 2, 3)).getAsString());
        assertEquals("1", FMType.bestTypeForJavaObject(true).getAsString());
        assertEquals("2.5", FMType.bestTypeForJavaObject(2.5).getAsString());
        assertTrue(FMType.bestTypeForJavaObject(new Date()) instanceof FMTimestamp);
        FMText text = new FMText("same");
        assertSame(text, FMType.bestTypeForJavaObject(text));
        assertEquals("java.lang.Object", FMType.bestTypeForJavaObject(Object.class).getAsString().substring(6));
        assertNull(FMType.bestTypeForJavaObject(null));
        assertNull(new FMNumber((Number) null).getAsString());
    }
}
