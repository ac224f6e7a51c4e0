package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import com.kivro.plinth.codecs.LineBreaks;
import com.kivro.plinth.types.FMCharacterStyle;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SmallRulesTest {

    @ParameterizedTest
    @CsvSource(nullValues = "none", value = {
        "none, 11",
        "Pro 11.0v3, 11",
        "Pro 12.0v1, 12",
        "ProAdvanced 19.0.1, 19",
        "no digits, 11",
    })
    void majorVersionIsTheNumberBeforeTheFirstDot(String versionText, short expected) {
        assertEquals(expected, PluginBridge.parseMajorVersion(versionText));
    }

    @Test
    void everyLineBreakBecomesOneCarriageReturnEvenAcrossBlocks() {
        assertEquals("a\rb\rc\r\r", LineBreaks.toFileMaker("a\r\nb\nc\r\n\n"));
        assertEquals("a\rb\rc", LineBreaks.toFileMaker("a\rb\nc"));

        LineBreaks breaks = new LineBreaks();
        char[] first = "a\r".toCharArray();
        char[] second = "\nb\n".toCharArray();
        String joined = new String(first, 0, breaks.convert(first, 0, first.length))
                + new String(second, 0, breaks.convert(second, 0, second.length));
        assertEquals("a\rb\r", joined);
    }

    @ParameterizedTest
    @CsvSource(nullValues = "none", value = {
        "Bold+Italic, 768",
        "bold bold, 512",
        "bold+7, 263",
        "heavy, 0",
        "highlight, 4096",
        "none, 0",
    })
    void faceTextsAddTheirValues(String faces, int expected) {
        assertEquals(expected, FMCharacterStyle.faceValue(faces));
    }

    @Test
    void fieldTypeNameIsTheSecondWordAndNamesAreQuotedSafely() {
        assertEquals("Number", PluginContext.fieldTypeName("Standard Number Indexed Regular"));
        assertEquals("\"Sales \\\"2024\\\" \\\\ x\"", PluginContext.quoted("Sales \"2024\" \\ x"));
    }
}
