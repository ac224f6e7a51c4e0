package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import com.kivro.plinth.functions.FunctionIds;
import com.kivro.plinth.functions.PrototypeRules;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class FunctionNamingTest {

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource({
        "abc, 30818",
        "Echo, -8635",
        // Its string hash is Integer.MIN_VALUE, which has no positive absolute value.
        "polygenelubricants, 0",
    })
    void idComesFromTheNameHash(String name, short expected) {
        assertEquals(expected, FunctionIds.fromName(name));
    }

    @ParameterizedTest(name = "''{0}'' -> {1}")
    @CsvSource(delimiter = '|', nullValues = "none", value = {
        "path {; flatten=true }              | 1",
        "{ options }                         | 0",
        "[ options ]                         | 0",
        "x ; y [ ; z ]                       | 2",
        "color ; styles { ; open ; close }   | 2",
        "fileOrContainer{; param1=value1}    | 1",
        "a ; ; b {; c}                       | 3",
        "name                                | none",
        "''                                  | none",
    })
    void minimumArgumentsComeFromTheFirstBracket(String prototype, Integer expected) {
        assertEquals(expected, PrototypeRules.minimumArguments(prototype));
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "QuilletVersion | ''                                   | QuilletVersion",
        "F              | '   '                                | F",
        "QuilletDocLoad | containerOrUrl { ; password=xxxxx } | QuilletDocLoad( containerOrUrl { ; password=xxxxx } )",
    })
    void signatureWrapsANonEmptyPrototype(String name, String prototype, String expected) {
        assertEquals(expected, PrototypeRules.signature(name, prototype));
    }
}
