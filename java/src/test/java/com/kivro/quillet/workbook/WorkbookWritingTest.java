package com.kivro.quillet.workbook;

import static com.kivro.quillet.workbook.WorkbookTesting.open;
import static com.kivro.quillet.workbook.WorkbookTesting.part;
import static com.kivro.quillet.workbook.WorkbookTesting.save;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.WorkbookModel;
import com.kivro.testing.LogCapture;
import java.io.BufferedReader;
import java.math.BigDecimal;
import java.time.LocalDateTime;
import java.time.ZoneId;
import java.util.Date;
import java.util.TimeZone;
import java.util.logging.Level;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class WorkbookWritingTest {
    private TimeZone zone;

    @BeforeEach
    void zoneWithDaylightSaving() {
        zone = TimeZone.getDefault();
        TimeZone.setDefault(TimeZone.getTimeZone("America/New_York"));
    }

    @AfterEach
    void restore() {
        TimeZone.setDefault(zone);
    }

    private static long millis(int y, int mo, int d, int h, int mi, int s) {
        return LocalDateTime.of(y, mo, d, h, mi, s).atZone(ZoneId.systemDefault()).toInstant().toEpochMilli();
    }

    /** The opening markup of a cell in a saved sheet part, such as {@code <c r="C4" s="14">}. */
    private static String cell(String sheetXml, String ref) {
        Matcher m = Pattern.compile("<c r=\"" + ref + "\"[^>]*/?>(<v>[^<]*</v>)?").matcher(sheetXml);
        return m.find() ? m.group() : null;
    }

    @Test
    void aNumberOnAnEmptySheetCreatesRowCellAndANumberFormat() throws Exception {
        try (LogCapture log = WorkbookTesting.captureLog();
                WorkbookModel book = open(WorkbookFixtures.standard())) {
            book.writeValue("Summary!C4", new BigDecimal("3.5"));
            book.writeValue("Summary!A4", 1L);
            book.writeValue("Summary!B2", 2.25);
            assertEquals(0, new BigDecimal("3.5").compareTo((BigDecimal) book.readValue("Summary!C4")));
            assertTrue(log.has(Level.INFO, "Inserting row <row r=\"4\"/> at 4"), log.lines().toString());
            assertTrue(log.has(Level.FINE, "Adding cell <c r=\"C4\"/> at Summary!C4"), log.lines().toString());
            byte[] saved = save(book);
            String sheet = part(saved, "xl/worksheets/sheet2.xml");
            // Rows and cells in order, whatever order they were written in.
            assertTrue(sheet.matches("(?s).*<row r=\"2\">.*<row r=\"4\"><c r=\"A4\".*<c r=\"C4\".*"), sheet);
            assertEquals("<c r=\"C4\" s=\"14\"><v>3.5</v>", cell(sheet, "C4"));
            assertEquals("<c r=\"A4\" s=\"14\"><v>1</v>", cell(sheet, "A4"));
            assertEquals("<c r=\"B2\" s=\"14\"><v>2.25</v>", cell(sheet, "B2"));
            String styles = part(saved, "xl/styles.xml");
            assertTrue(styles.contains("<cellXfs count=\"15\">"), styles);
            assertTrue(styles.contains("<xf applyNumberFormat=\"1\" borderId=\"0\" fillId=\"0\" fontId=\"0\""
                    + " numFmtId=\"0\" xfId=\"0\"/></cellXfs>"), styles);
        }
    }

    @Test
    void datesTimesAndTimestampsAreStoredAsSerialNumbers() throws Exception {
        String thirtySeconds = NumberText.shortest(30 / 86400.0).substring(2);
        assertEquals("00034722222222222224", thirtySeconds);
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            Object[][] cases = {
                {"Summary!A1", new java.sql.Date(millis(2009, 7, 6, 0, 0, 0)), "40000", "14"},
                {"Summary!B1", new Date(millis(2009, 7, 6, 12, 0, 0)), "40000.5", "15"},
                {"Summary!C1", new Date(millis(2009, 7, 6, 0, 0, 30)), "40000." + thirtySeconds, "15"},
                {"Summary!D1", new Date(millis(2009, 7, 6, 0, 0, 0)), "40000.0", "15"},
                {"Summary!E1", new java.sql.Time(millis(1970, 1, 1, 18, 0, 0)), "0.75", "16"},
                {"Summary!F1", new java.sql.Date(millis(2009, 11, 1, 0, 0, 0)), "40118", "14"}, // clocks go back
                {"Summary!G1", new java.sql.Date(millis(2009, 7, 7, 0, 0, 0)), "40001", "14"}, // reuses format 14
                {"Summary!H1", new Date(millis(1899, 12, 29, 12, 0, 0)), "-0.5", "15"}, // before the epoch
            };
            for (Object[] c : cases) {
                book.writeValue((String) c[0], c[1]);
            }
            for (Object[] c : cases) {
                Object read = book.readValue((String) c[0]);
                long expected = ((Date) c[1]).getTime();
                if (c[1] instanceof java.sql.Time) {
                    expected = millis(1899, 12, 30, 18, 0, 0); // a time of day reads on the epoch day
                }
                assertEquals(expected, ((Date) read).getTime(), (String) c[0]);
            }
            String sheet = part(save(book), "xl/worksheets/sheet2.xml");
            for (Object[] c : cases) {
                String ref = ((String) c[0]).substring("Summary!".length());
                assertEquals("<c r=\"" + ref + "\" s=\"" + c[3] + "\"><v>" + c[2] + "</v>", cell(sheet, ref), ref);
            }
        }
    }

    @Test
    void styledCellsKeepTheirStyleAndColumnsLendTheirs() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            book.writeValue("B2", new java.sql.Date(millis(2009, 7, 6, 0, 0, 0))); // currency style kept
            book.writeValue("K9", 5); // column K is styled
            book.writeValue("A1", 7); // shared text becomes a number
            String sheet = part(save(book), "xl/worksheets/sheet1.xml");
            assertEquals("<c r=\"B2\" s=\"1\"><v>40000</v>", cell(sheet, "B2"));
            assertEquals("<c r=\"K9\" s=\"1\"><v>5</v>", cell(sheet, "K9"));
            assertEquals("<c r=\"A1\" s=\"14\"><v>7</v>", cell(sheet, "A1"));
            assertEquals("Shared", book.readValue("B1"));
        }
    }

    @Test
    void textGoesToSharedStringsAndSharedItemsChangeForEveryCell() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            book.writeValue("B1", "Changed");
            assertEquals("Changed", book.readValue("A1"));
            book.writeValue("C1", "No longer bold"); // a rich-text item loses its runs
            book.writeValue("A2", "a\u0001b\u0000c\td\re\nf \uD800g"); // number cell becomes text
            book.writeValue("A3", "_x0041_ stays"); // inline string becomes shared
            book.writeValue("E9", true);
            book.writeValue("F9", null);
            byte[] saved = save(book);
            String strings = part(saved, "xl/sharedStrings.xml");
            assertTrue(strings.contains("<si><t>No longer bold</t></si>"), strings);
            assertTrue(strings.contains("count=\"6\""), strings);
            assertTrue(strings.contains("uniqueCount=\"6\""), strings); // "Changed" replaced "Shared"
            String sheet = part(saved, "xl/worksheets/sheet1.xml");
            assertEquals("<c r=\"A2\" t=\"s\"><v>3</v>", cell(sheet, "A2"));
            assertEquals("<c r=\"E9\" t=\"b\"><v>1</v>", cell(sheet, "E9"));
            assertFalse(sheet.contains("<is>"), sheet);
            try (WorkbookModel again = open(saved)) {
                assertEquals("Changed", again.readValue("B1"));
                assertEquals("No longer bold", again.readValue("C1"));
                assertEquals("a b c\td\re\nf  g", again.readValue("A2"));
                assertEquals("_x0041_ stays", again.readValue("A3"));
                assertEquals(BigDecimal.ONE, again.readValue("E9"));
                assertEquals("", again.readValue("F9"));
            }
        }
    }

    @Test
    void overwritingAFormulaRemovesItAndSavingDropsTheCalculationChain() throws Exception {
        try (LogCapture log = WorkbookTesting.captureLog();
                WorkbookModel book = open(WorkbookFixtures.standard())) {
            byte[] unchanged = save(book);
            assertTrue(part(unchanged, "xl/calcChain.xml") != null);
            book.writeValue("C3", 8);
            byte[] saved = save(book);
            assertNull(part(saved, "xl/calcChain.xml"));
            assertFalse(part(saved, "xl/_rels/workbook.xml.rels").contains("calcChain"));
            assertFalse(part(saved, "[Content_Types].xml").contains("calcChain"));
            String sheet = part(saved, "xl/worksheets/sheet1.xml");
            assertEquals("<c r=\"C3\" s=\"14\"><v>8</v>", cell(sheet, "C3"));
            assertTrue(sheet.contains("<c r=\"B3\" t=\"str\"><f>A1&amp;\"x\"</f></c>"), sheet); // cached value gone
            assertTrue(log.has(Level.FINE, "Nuking value for formula cell B3"), log.lines().toString());
            // Spreadsheet programs are asked to compute the formulas that lost their values.
            assertTrue(part(saved, "xl/workbook.xml").contains("</sheets><calcPr fullCalcOnLoad=\"1\"/>"));
            // A later save without changes still has no chain.
            assertNull(part(save(book), "xl/calcChain.xml"));
        }
    }

    @Test
    void overwritingASharedFormulaKeepsTheOtherCellsValues() throws Exception {
        byte[] bytes = new WorkbookFixtures.Builder().sheet("S", "sheet1.xml", WorkbookFixtures.worksheet(
                "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1*2</f><v>2</v></c>"
                        + "<c r=\"B1\"><v>1</v></c></row>"
                        + "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
                        + "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>")).build();
        try (WorkbookModel book = open(bytes)) {
            book.writeValue("A1", 10);
            String sheet = part(save(book), "xl/worksheets/sheet1.xml");
            assertFalse(sheet.contains("<f"), sheet);
            assertEquals(new BigDecimal("6"), book.readValue("A3"));
        }
    }

    @Test
    void sharedStringsAndStylesAreCreatedWhenMissing() throws Exception {
        byte[] bytes = new WorkbookFixtures.Builder().sheet("Sheet1", "sheet1.xml", WorkbookFixtures.worksheet(""))
                .raw("xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                        + "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + WorkbookFixtures.REL + "worksheet\""
                        + " Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId3\" Type=\"" + WorkbookFixtures.REL
                        + "theme\" Target=\"theme/theme1.xml\"/></Relationships>")
                .build();
        try (WorkbookModel book = open(bytes)) {
            book.writeValue("A1", "text");
            book.writeValue("B1", 2);
            book.writeValue("C1", new java.sql.Date(millis(2009, 7, 6, 0, 0, 0)));
            byte[] saved = save(book);
            String rels = part(saved, "xl/_rels/workbook.xml.rels");
            assertTrue(rels.contains("Id=\"rId4\" Target=\"sharedStrings.xml\" Type=\"" + WorkbookFixtures.REL
                    + "sharedStrings\""), rels); // rId3 is taken
            assertTrue(rels.contains("Target=\"styles.xml\" Type=\"" + WorkbookFixtures.REL + "styles\""), rels);
            String types = part(saved, "[Content_Types].xml");
            assertTrue(types.contains("<Override ContentType=\"application/vnd.openxmlformats-officedocument."
                    + "spreadsheetml.sharedStrings+xml\" PartName=\"/xl/sharedStrings.xml\"/>"), types);
            String sheet = part(saved, "xl/worksheets/sheet1.xml");
            // Index 0 stays the plain format; the number and the date get formats of their own.
            assertEquals("<c r=\"B1\" s=\"1\"><v>2</v>", cell(sheet, "B1"));
            assertEquals("<c r=\"C1\" s=\"2\"><v>40000</v>", cell(sheet, "C1"));
            try (WorkbookModel again = open(saved)) {
                assertEquals("text", again.readValue("A1"));
                assertEquals(new Date(millis(2009, 7, 6, 0, 0, 0)), again.readValue("C1"));
            }
        }
    }

    @Test
    void severalSavesInARowKeepEveryChange() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            book.writeValue("Summary!A1", "first");
            byte[] one = save(book);
            book.writeValue("Summary!A2", "second");
            byte[] two = save(book);
            byte[] three = save(book);
            try (WorkbookModel a = open(one); WorkbookModel b = open(three)) {
                assertNull(a.readValue("Summary!A2"));
                assertEquals("first", b.readValue("Summary!A1"));
                assertEquals("second", b.readValue("Summary!A2"));
            }
            assertEquals(part(two, "xl/worksheets/sheet2.xml"), part(three, "xl/worksheets/sheet2.xml"));
        }
    }

    @Test
    void aThousandCellsOnTwoSheetsReadBackAfterSaving() throws Exception {
        byte[] saved;
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            for (int i = 0; i < 1000; i++) {
                String name = (i % 2 == 0 ? "Data!" : "Summary!") + CellName.columnLetters(1 + i % 9) + (10 + i / 9);
                book.writeValue(name, i % 3 == 0 ? "text " + i : new BigDecimal(i).movePointLeft(1));
            }
            saved = save(book);
        }
        try (WorkbookModel book = open(saved)) {
            for (int i = 0; i < 1000; i++) {
                String name = (i % 2 == 0 ? "Data!" : "Summary!") + CellName.columnLetters(1 + i % 9) + (10 + i / 9);
                Object value = book.readValue(name);
                if (i % 3 == 0) {
                    assertEquals("text " + i, value, name);
                } else {
                    assertEquals(0, new BigDecimal(i).movePointLeft(1).compareTo((BigDecimal) value), name);
                }
            }
        }
    }

    @Test
    void sheetsAreFoundThroughTheirRelationships() throws Exception {
        // "First" is listed first but lives in sheet2.xml.
        byte[] bytes = reorderedWorkbook();
        try (WorkbookModel book = open(bytes)) {
            assertEquals(java.util.List.of("First", "Second"), book.getFieldList());
            assertEquals("in sheet2", book.readValue("A1"));
            book.writeValue("B1", "written to First");
            byte[] saved = save(book);
            assertTrue(part(saved, "xl/worksheets/sheet2.xml").contains("<c r=\"B1\" t=\"s\">"));
            assertFalse(part(saved, "xl/worksheets/sheet1.xml").contains("B1"));
        }
    }

    static byte[] reorderedWorkbook() {
        return new WorkbookFixtures.Builder()
                .sheet("Second", "sheet1.xml", WorkbookFixtures.worksheet(
                        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>in sheet1</t></is></c></row>"))
                .sheet("First", "sheet2.xml", WorkbookFixtures.worksheet(
                        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>in sheet2</t></is></c></row>"))
                .sheetOrder("<sheet name=\"First\" sheetId=\"2\" r:id=\"rId2\"/>"
                        + "<sheet name=\"Second\" sheetId=\"1\" r:id=\"rId1\"/>")
                .build();
    }

    @Test
    void unknownMarkupAndUnnumberedRowsSurviveAWrite() throws Exception {
        byte[] bytes = new WorkbookFixtures.Builder().sheet("S", "sheet1.xml",
                "<worksheet xmlns=\"" + WorkbookFixtures.MAIN + "\" xmlns:x14ac=\"urn:x14ac\"><dimension ref=\"A1:B2\"/>"
                        + "<sheetData><row spans=\"1:2\"><c><v>1</v></c><c><v>2</v></c></row><row x14ac:dyDescent=\"0.25\"><c r=\"B2\"><v>3</v></c></row>"
                        + "</sheetData><extLst><ext uri=\"{X}\"><x14ac:thing a=\"b\"/></ext></extLst></worksheet>")
                .build();
        try (WorkbookModel book = open(bytes)) {
            assertEquals(new BigDecimal("2"), book.readValue("B1"));
            book.writeValue("A2", 5);
            book.writeValue("C2", 6);
            String sheet = part(save(book), "xl/worksheets/sheet1.xml");
            assertTrue(sheet.contains("<x14ac:thing a=\"b\"/>"), sheet);
            assertTrue(sheet.contains("x14ac:dyDescent=\"0.25\""), sheet);
            assertTrue(sheet.contains("<dimension ref=\"A1:C2\"/>"), sheet);
            assertTrue(sheet.contains("<row r=\"1\" spans=\"1:2\">"), sheet); // untouched row keeps its hint
            assertTrue(sheet.matches("(?s).*<c r=\"A2\"[^>]*><v>5</v></c><c r=\"B2\"><v>3</v></c><c r=\"C2\".*"),
                    sheet);
        }
    }

    @Test
    void plainTextAndKeywords() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            String text = read(book.getText());
            assertTrue(text.startsWith("Shared\nBold plain\nApple pie, the best pie\n3.5\n12.5\n0.25\n40000\n"), text);
            assertTrue(text.contains("\nInline text\nSharedx\n7\n40000.25\n"), text);
            assertFalse(text.endsWith("\n"));
            String keywords = read(book.getIndex());
            // "the" is a stop word, "pie," keeps its comma, "Bold plain" is rich text; values are kept whole.
            assertTrue(keywords.startsWith("Shared\nApple\npie,\nbest\npie\n3.5\n12.5\n"), keywords);
            assertFalse(keywords.contains("Bold"), keywords);
            assertEquals(keywords.indexOf("\n7\n"), keywords.lastIndexOf("\n7\n"));
            assertEquals("Not Implemented",
                    assertThrows(FeedbackException.class, () -> book.replaceText("a", "b")).getMessage());
        }
    }

    private static String read(java.io.Reader reader) throws java.io.IOException {
        try (BufferedReader in = new BufferedReader(reader)) {
            StringBuilder all = new StringBuilder();
            char[] buffer = new char[4096];
            int n;
            while ((n = in.read(buffer)) > 0) {
                all.append(buffer, 0, n);
            }
            return all.toString();
        }
    }
}
