package com.kivro.plinth.types;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import org.junit.jupiter.api.Test;

class FMTextFromDataTest {
    @Test
    void aValueThatGivesNoTextFailsClearlyInsteadOfHandingOnANullText() {
        FMData value = new FMData(1, Thread.currentThread());
        assertEquals("FileMaker gave no text for this value; it may be too large to retrieve",
                assertThrows(IllegalStateException.class, () -> new FMText(0, value)).getMessage());
    }
}
