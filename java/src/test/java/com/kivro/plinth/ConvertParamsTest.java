package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.functions.ArgumentConversionException;
import com.kivro.plinth.functions.FunctionIds;
import com.kivro.plinth.functions.StaticFunction;
import com.kivro.plinth.types.FMData;
import java.awt.Color;
import java.lang.reflect.Method;
import java.math.BigDecimal;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

class ConvertParamsTest {

    @SuppressWarnings("unused")
    public static class Targets {
        public void fixed(String text, int primitiveInt, Integer boxedInt, boolean flag, Boolean boxedFlag, long number,
                double real) {
        }

        public void trailing(int first, String second, String... options) {
        }

        public void numbers(int primitiveInt, Integer boxedInt, Boolean boxedFlag, BigDecimal decimal) {
        }

        public void raw(FMData data) {
        }

        public void colours(String text, Color colour, Color... more) {
        }
    }

    private static StaticFunction function(String name) throws Exception {
        for (Method method : Targets.class.getMethods()) {
            if (method.getName().equals(name)) {
                return new StaticFunction(method);
            }
        }
        throw new IllegalArgumentException(name);
    }

    private static Object[] convert(String name, FMData... raw) throws Exception {
        return function(name).convertParams(raw, null);
    }

    @Test
    void omittedArgumentsGetTheirTypesDefault() throws Exception {
        assertArrayEquals(new Object[] {"a", 0, null, false, null, 0L, 0d}, convert("fixed", new FakeData("a")));
    }

    @Test
    void trailingArrayIsNullWithoutExtraArgumentsAndOtherwiseHoldsThemAll() throws Exception {
        assertArrayEquals(new Object[] {7, "b", null}, convert("trailing", new FakeData("7"), new FakeData("b")));
        assertArrayEquals(new Object[] {null, null, null}, convert("trailing"));

        Object[] withOptions = convert("trailing", new FakeData("7"), new FakeData("b"), new FakeData("x=1"),
                FakeData.empty());
        assertEquals("[x=1, null]", Arrays.toString((String[]) withOptions[2]));
    }

    @Test
    void textReachesPluginCodeWithLineFeedsAndEmptyTextAsNull() throws Exception {
        assertEquals("a\nb\n", convert("fixed", new FakeData("a\rb\r"))[0]);
        assertNull(convert("fixed", FakeData.empty())[0]);
    }

    @Test
    void emptyNumbersAreNullForObjectsButALiteralZeroIsZero() throws Exception {
        assertArrayEquals(new Object[] {0, null, null, null},
                convert("numbers", FakeData.empty(), FakeData.empty(), FakeData.empty(), FakeData.empty()));
        assertArrayEquals(new Object[] {0, 0, false, new BigDecimal(0)},
                convert("numbers", new FakeData("0"), new FakeData("0"), new FakeData("0"), new FakeData("0")));
        assertArrayEquals(new Object[] {3, -2, true, new BigDecimal(0.1)},
                convert("numbers", new FakeData("3.7"), new FakeData("-2"), new FakeData("5"), new FakeData("0.1")));
    }

    @Test
    void rawDataPassesThroughUnlessEmpty() throws Exception {
        FakeData data = new FakeData("x");
        assertEquals(data, convert("raw", data)[0]);
        assertNull(convert("raw", FakeData.empty())[0]);
    }

    @Test
    void anIndexFailureWhileConvertingNamesTheFunctionAndTheArgumentCounts() throws Exception {
        StaticFunction function = function("trailing");
        FakeData broken = FakeData.failing(new StringIndexOutOfBoundsException("index 3"));
        IllegalArgumentException failure = assertThrows(IllegalArgumentException.class,
                () -> function.convertParams(new FMData[] {new FakeData("7"), broken}, null));
        assertEquals("PluginFunction{name='trailing', functionID=" + FunctionIds.fromName("trailing")
                + ", minArgs=-1, maxArgs=-1} Expected 3 parameters, but received 2", failure.getMessage());
    }

    /** A value the parameter cannot take: which argument, why, and what is accepted, still error -1. */
    @Test
    void aValueThatCannotBeConvertedIsExplainedForTheUser() throws Exception {
        String accepted = ". A colour is written as a code such as #FF0000 or #F00, a number from 0 to 16777215,"
                + " rgb(255, 0, 0), or a name: black, blue, cyan, dark_gray, gray, green, light_gray, magenta, orange,"
                + " pink, red, white, yellow.";
        String[][] cases = {
            {"a", "nocolour", "Argument 2 of colours cannot be used: Unable to convert 'nocolour' to a Color" + accepted},
            {"a", "red", "blue", "rgb(1,2)", "Argument 4 of colours cannot be used: rgb(1,2) is not a valid color format"
                    + accepted},
        };
        for (String[] c : cases) {
            FMData[] raw = Arrays.stream(c, 0, c.length - 1).map(FakeData::new).toArray(FMData[]::new);
            ArgumentConversionException failure = assertThrows(ArgumentConversionException.class,
                    () -> convert("colours", raw));
            assertEquals(c[c.length - 1], failure.getMessage());
            assertEquals(-1, failure.getErrorCode());
        }
        // The reason quotes the value; a huge one is cut.
        String huge = "x".repeat(100_000);
        ArgumentConversionException failure = assertThrows(ArgumentConversionException.class,
                () -> convert("colours", new FakeData("a"), new FakeData(huge)));
        assertTrue(failure.getMessage().startsWith("Argument 2 of colours cannot be used: Unable to convert 'xxx"));
        assertTrue(failure.getMessage().contains("x…. A colour is written"), failure.getMessage());
        assertTrue(failure.getMessage().length() < 1_000);
    }

    @Test
    void unsupportedParameterTypeIsReportedWithCodeMinus2() throws Exception {
        Method method = Object.class.getMethod("equals", Object.class);
        FMException failure = assertThrows(FMException.class, () -> new StaticFunction(method));
        assertEquals(-2, failure.getErrorCode());
        assertEquals("(-2): No conversion capability for class java.lang.Object", failure.getMessage());
    }
}
