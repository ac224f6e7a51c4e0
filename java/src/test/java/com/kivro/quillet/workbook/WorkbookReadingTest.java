package com.kivro.quillet.workbook;

import static com.kivro.quillet.workbook.WorkbookTesting.open;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.testing.LogCapture;
import java.math.BigDecimal;
import java.time.Duration;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.ZoneId;
import java.util.Date;
import java.util.List;
import java.util.Locale;
import java.util.TimeZone;
import java.util.logging.Level;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class WorkbookReadingTest {
    private TimeZone zone;
    private Locale locale;

    /** A zone with daylight saving and a locale with a decimal comma, to catch both. */
    @BeforeEach
    void foreignHost() {
        zone = TimeZone.getDefault();
        locale = Locale.getDefault();
        TimeZone.setDefault(TimeZone.getTimeZone("Europe/Berlin"));
        Locale.setDefault(Locale.GERMANY);
    }

    @AfterEach
    void restore() {
        TimeZone.setDefault(zone);
        Locale.setDefault(locale);
    }

    static Date at(int y, int mo, int d, int h, int mi, int s) {
        return Date.from(LocalDateTime.of(y, mo, d, h, mi, s).atZone(ZoneId.systemDefault()).toInstant());
    }

    @Test
    void listsTheSheetsInWorkbookOrder() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            assertEquals(List.of("Data", "Summary"), book.getFieldList());
        }
    }

    @Test
    void readsEachCellByItsNumberFormat() throws Exception {
        Object[][] cases = {
            {"A1", "Shared"}, {"C1", "Bold plain"}, {"D1", "Apple pie, the best pie"},
            {"A2", new BigDecimal("3.5")}, {"I2", new BigDecimal("0.0015")},
            {"B2", "12.5"}, // a currency code with "#" is not read
            {"C2", new BigDecimal("0.25")}, {"E3", new BigDecimal("0.125")}, // percentages: the stored fraction
            {"D2", at(2009, 7, 6, 0, 0, 0)}, {"E2", Duration.ofHours(12)}, {"F2", at(2009, 7, 6, 12, 0, 0)},
            {"D3", at(2009, 7, 6, 6, 0, 0)}, // the workbook's own date code
            {"G2", new BigDecimal("2")}, {"H2", new BigDecimal("-2")}, // ids 37 and 38 drop the fraction
            {"A3", "Inline text"}, {"B3", "Sharedx"}, {"C3", new BigDecimal("7")},
            {"F3", "1234.5"}, {"G3", "42"}, {"H3", "17"}, {"I3", "2.25"}, // no reading: the stored text
            {"Data!a1", "Shared"}, {"Z99", null}, {"Summary!A1", null},
        };
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            for (Object[] c : cases) {
                Object value = book.readValue((String) c[0]);
                if (c[1] instanceof BigDecimal) {
                    assertTrue(value instanceof BigDecimal && ((BigDecimal) c[1]).compareTo((BigDecimal) value) == 0,
                            c[0] + " gave " + value);
                } else {
                    assertEquals(c[1], value, (String) c[0]);
                }
            }
        }
    }

    @Test
    void formatCodesShowDatesTimesOrNeither() {
        int date = NumberFormats.DATE_PART;
        int time = NumberFormats.TIME_PART;
        Object[][] cases = {
            {"yyyy-mm-dd", date, NumberFormats.Reading.TIMESTAMP},
            {"h:mm", time, NumberFormats.Reading.TIME}, {"hh:mm:ss AM/PM", time, NumberFormats.Reading.TIME},
            {"mm:ss", time, NumberFormats.Reading.TIME}, {"[$-409]h:mm AM/PM;@", time, NumberFormats.Reading.TIME},
            {"dd/mm/yyyy hh:mm", date | time, NumberFormats.Reading.TIMESTAMP},
            {"mmm d", date, NumberFormats.Reading.TIMESTAMP}, {"[Red]d-mmm", date, NumberFormats.Reading.TIMESTAMP},
            {"[h]:mm", time, NumberFormats.Reading.TIMESTAMP}, // a duration past a day is no time of day
            {"General", 0, NumberFormats.Reading.TEXT}, {"0.00E+00", 0, NumberFormats.Reading.TEXT},
            {"\\d\\a\\y 0", 0, NumberFormats.Reading.TEXT}, {"\"hours\" 0", 0, NumberFormats.Reading.TEXT},
        };
        for (Object[] c : cases) {
            String code = (String) c[0];
            assertEquals(c[1], NumberFormats.codeParts(code) & (date | time), code);
            assertEquals(c[2], NumberFormats.readingOfCode(code), code);
        }
    }

    @Test
    void formatsWithoutAReadingAreLogged() throws Exception {
        try (LogCapture log = WorkbookTesting.captureLog();
                WorkbookModel book = open(WorkbookFixtures.standard())) {
            book.readValue("F3");
            book.readValue("H3");
            book.readValue("B2");
            assertTrue(log.has(Level.INFO, "Unable to format #,##0.00 as number (not implemented)"), log.lines()
                    .toString());
            assertTrue(log.has(Level.WARNING, "Unknown numFmtId 200"), log.lines().toString());
            assertTrue(log.has(Level.INFO, "Unable to format \"$\"#,##0.00_);(\"$\"#,##0.00) as number (not implemented)"));
        }
    }

    @Test
    void badStyleIdsAndStoredValuesFailInAControlledWay() throws Exception {
        String styles = WorkbookFixtures.styles().replace("<cellXfs count=\"14\">",
                "<cellXfs count=\"15\"><xf numFmtId=\"4294967296\" fontId=\"0\"/>");
        byte[] bytes = new WorkbookFixtures.Builder()
                .sheet("S", "sheet1.xml", WorkbookFixtures.worksheet("<row r=\"1\">" + WorkbookFixtures.c("A1", 0, "1")
                        + WorkbookFixtures.c("B1", 99, "2") + WorkbookFixtures.c("C1", 1, "5")
                        + WorkbookFixtures.c("D1", 1, "1E999999999") + WorkbookFixtures.c("E1", 4, "abc")
                        + "<c r=\"F1\" t=\"s\"><v>7</v></c><c r=\"G1\" t=\"e\"><v>#DIV/0!</v></c></row>"))
                .part("xl/styles.xml", "styles", styles).build();
        try (LogCapture log = WorkbookTesting.captureLog(); WorkbookModel book = open(bytes)) {
            assertEquals("1", book.readValue("A1")); // cell format 0 now has the oversized id
            assertTrue(log.has(Level.WARNING, "Invalid style id: 4294967296"), log.lines().toString());
            assertEquals("2", book.readValue("B1"));
            assertTrue(log.has(Level.WARNING, "Invalid style id: 99"), log.lines().toString());
            assertEquals("#DIV/0!", book.readValue("G1"));
            assertEquals("The value 1E999999999 of cell D1 cannot be read as a number",
                    assertThrows(FeedbackException.class, () -> book.readValue("D1")).getMessage());
            assertEquals("The value abc of cell E1 cannot be read as a date",
                    assertThrows(FeedbackException.class, () -> book.readValue("E1")).getMessage());
            assertEquals("The cell F1 points to shared text 7, which the workbook does not have",
                    assertThrows(FeedbackException.class, () -> book.readValue("F1")).getMessage());
        }
    }

    @Test
    void cellNamesFollowThePattern() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            for (String name : new String[] {"AB", "7", "A1B", "A0", "XFE1", "A1048577", "!A1", "A1\n", "A-1",
                "A99999999999999999999", "a!b!A1", "Data!", "\u00c41", "A\u0661", "A1 "}) {
                assertEquals("Invalid cell name: " + name,
                        assertThrows(FeedbackException.class, () -> book.readValue(name)).getMessage(), name);
            }
            assertEquals("No such sheet: Sheet9!A1",
                    assertThrows(FeedbackException.class, () -> book.readValue("Sheet9!A1")).getMessage());
            assertEquals("No such sheet: data!A1",
                    assertThrows(FeedbackException.class, () -> book.writeValue("data!A1", "x")).getMessage());
            assertNull(book.readValue("XFD1048576"));
            assertEquals("Shared", book.readValue("'Data'!A1"), "a sheet name quoted as in a formula");
        }
        assertEquals(28, CellName.columnNumber("AB"));
        assertEquals(16384, CellName.columnNumber("xfd"));
        assertEquals("AZ", CellName.columnLetters(52));
        assertEquals("XFD", CellName.columnLetters(16384));
    }

    @Test
    void the1904SystemCountsFromItsOwnEpoch() throws Exception {
        byte[] bytes = new WorkbookFixtures.Builder().date1904()
                .sheet("S", "sheet1.xml", WorkbookFixtures.worksheet("<row r=\"1\">"
                        + WorkbookFixtures.c("A1", WorkbookFixtures.DATE, "38538")
                        + WorkbookFixtures.c("B1", WorkbookFixtures.TIMESTAMP, "0.75") + "</row>"))
                .part("xl/styles.xml", "styles", WorkbookFixtures.styles()).build();
        try (WorkbookModel book = open(bytes)) {
            assertEquals(at(2009, 7, 6, 0, 0, 0), book.readValue("A1")); // 40000 - 1462
            assertEquals(at(1904, 1, 1, 18, 0, 0), book.readValue("B1"));
        }
    }

    @Test
    void serialFractionsRoundToTheSecond() {
        SerialDates dates = new SerialDates(false, ZoneId.systemDefault());
        assertEquals(at(2009, 7, 6, 0, 0, 30), dates.read("40000.00034722222222222224"));
        assertEquals(at(2009, 7, 6, 0, 0, 1), dates.read("40000.000005787037")); // 0.5 s goes up
        assertEquals(at(2009, 7, 7, 0, 0, 0), dates.read("40000.99999999"));
        assertEquals(at(2009, 7, 6, 0, 0, 0), dates.read("40000")); // no full stop, no fraction
        assertEquals(at(2009, 7, 6, 12, 0, 0), dates.read("4.00005E4")); // exponent form
        // 29 March 2009 is 23 hours long in Berlin: days are counted on the calendar.
        assertEquals(at(2009, 3, 29, 12, 0, 0), dates.read("39901.5"));
        assertEquals(LocalDate.of(2009, 3, 29), SerialDates.EPOCH_1900.plusDays(39901));
    }
}
