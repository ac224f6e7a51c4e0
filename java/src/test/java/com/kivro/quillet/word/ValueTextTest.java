package com.kivro.quillet.word;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.kivro.testing.LogCapture;
import java.math.BigDecimal;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.util.Arrays;
import java.util.TimeZone;
import org.junit.jupiter.api.Test;

class ValueTextTest {
    @Test
    void eachKindOfValueHasItsTextForm() {
        TimeZone saved = TimeZone.getDefault();
        TimeZone.setDefault(TimeZone.getTimeZone("America/New_York"));
        try {
            long march14 = 1237055400000L; // 2009-03-14 14:30:00 in New York
            Object[][] cases = {
                {"Smith", "Smith"},
                {null, ""},
                {new BigDecimal("1.5"), "1.5"},
                {new BigDecimal("1E+3"), "1000"},
                {1.5d, "1.5"},
                {2.0d, "2"},
                {42, "42"},
                {java.sql.Date.valueOf("2009-03-14"), "2009-03-14"},
                {java.sql.Time.valueOf("14:30:05"), "14:30:05"},
                {new java.util.Date(march14), "Sat Mar 14 14:30:00 EDT 2009"},
                {new java.sql.Timestamp(march14), "Sat Mar 14 14:30:00 EDT 2009"},
                {LocalDate.of(2009, 3, 14), "2009-03-14"},
                {LocalTime.of(14, 30), "14:30:00"},
                {LocalDateTime.of(2009, 3, 14, 14, 30), "Sat Mar 14 14:30:00 EDT 2009"},
            };
            for (Object[] c : cases) {
                assertEquals(c[1], ValueText.of(c[0]), String.valueOf(c[0]));
            }
        } finally {
            TimeZone.setDefault(saved);
        }
    }

    @Test
    void charactersXmlCannotCarryAreLoggedAndLeftOut() {
        try (LogCapture log = new LogCapture(ValueText.class.getName())) {
            assertEquals("a\tb\nc\rd", ValueText.writable("a\tb\nc\rd"));
            assertEquals("ab\uD83D\uDE00c", ValueText.writable("a\u0001b\uD83D\uDE00\uDE00c\u001F\uFFFF"));
            assertEquals(Arrays.asList("INFO Illegal character: 1", "INFO Illegal character: 31"), log.lines());
        }
    }
}
