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
import com.kivro.testing.LogCapture;
import java.io.BufferedReader;
import java.math.BigDecimal;
import java.time.Duration;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.ZoneId;
import java.util.Date;
import java.util.List;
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
            assertTrue(log.has(Level.FINE, "Inserting row <row r=\"4\"/> at 4"), log.lines().toString());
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
                {"Summary!C1", new Date(millis(2009, 7, 6, 0, 0, 30)), "40000." + thirtySeconds, "16"}, // seconds shown
                {"Summary!D1", new Date(millis(2009, 7, 6, 0, 0, 0)), "40000.0", "15"},
                {"Summary!E1", new java.sql.Time(millis(1970, 1, 1, 18, 0, 0)), "0.75", "17"},
                {"Summary!I1", new java.sql.Time(millis(1970, 1, 1, 18, 45, 30)), "0.7815972222222223", "18"},
                {"Summary!F1", new java.sql.Date(millis(2009, 11, 1, 0, 0, 0)), "40118", "14"}, // clocks go back
                {"Summary!G1", new java.sql.Date(millis(2009, 7, 7, 0, 0, 0)), "40001", "14"}, // reuses format 14
                {"Summary!H1", new Date(millis(1899, 12, 29, 12, 0, 0)), "-0.5", "15"}, // before the epoch
            };
            for (Object[] c : cases) {
                book.writeValue((String) c[0], c[1]);
            }
            for (Object[] c : cases) {
                Object read = book.readValue((String) c[0]);
                if (c[1] instanceof java.sql.Time) {
                    // A time reads back as a time of day, seconds and all.
                    LocalTime written = ((java.sql.Time) c[1]).toLocalTime();
                    assertEquals(Duration.ofSeconds(written.toSecondOfDay()), read, (String) c[0]);
                } else {
                    assertEquals(((Date) c[1]).getTime(), ((Date) read).getTime(), (String) c[0]);
                }
            }
            byte[] saved = save(book);
            String styles = part(saved, "xl/styles.xml");
            assertTrue(styles.contains("<numFmt formatCode=\"m/d/yyyy h:mm:ss\" numFmtId=\"169\"/></numFmts>"), styles);
            assertTrue(styles.matches("(?s).*<cellXfs count=\"19\">.*numFmtId=\"14\".*numFmtId=\"22\".*"
                    + "numFmtId=\"169\".*numFmtId=\"18\".*numFmtId=\"19\"[^<]*/></cellXfs>.*"), styles);
            String sheet = part(saved, "xl/worksheets/sheet2.xml");
            for (Object[] c : cases) {
                String ref = ((String) c[0]).substring("Summary!".length());
                assertEquals("<c r=\"" + ref + "\" s=\"" + c[3] + "\"><v>" + c[2] + "</v>", cell(sheet, ref), ref);
            }
        }
    }

    @Test
    void styledCellsKeepTheirStyleWhenItShowsTheValueElseGetOneLikeIt() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            Object date = new java.sql.Date(millis(2009, 7, 6, 0, 0, 0));
            Object time = new java.sql.Time(millis(1970, 1, 1, 18, 45, 30));
            Object stamp = new Date(millis(2009, 7, 6, 12, 0, 0));
            Object[][] cases = { // cell, value, style after the write
                {"D2", date, "3"}, {"E2", time, "4"}, {"F2", stamp, "5"}, {"D3", stamp, "8"}, // formats that fit
                {"B2", date, "14"}, // currency: a format like it that shows a date
                {"G2", date, "15"}, // id 37 shows no date either
                {"I3", time, "16"}, // "0.000" shows no time
                {"K9", 5, "1"}, // a styled column lends its style to a number
                {"L9", date, "14"}, // and one like it to a date, the same one B2 got
                {"A1", 7, "17"}, // shared text becomes a number with the model's own format
                {"A2", date, "18"}, // a date into a plain cell: the model's date format
                {"C2", 8, "2"}, // a percentage shows a number
            };
            for (Object[] c : cases) {
                book.writeValue((String) c[0], c[1]);
            }
            book.writeValue("A2", 9); // the model's own date format does not stay for a number
            byte[] saved = save(book);
            String sheet = part(saved, "xl/worksheets/sheet1.xml");
            for (Object[] c : cases) {
                String expected = c[0].equals("A2") ? "17" : (String) c[2];
                assertTrue(cell(sheet, (String) c[0]).startsWith("<c r=\"" + c[0] + "\" s=\"" + expected + "\">"),
                        c[0] + ": " + cell(sheet, (String) c[0]));
            }
            // Each made like the cell's own format (font, fill, border, alignment), with the kind's number format.
            String styles = part(saved, "xl/styles.xml");
            assertTrue(styles.matches("(?s).*<cellXfs count=\"19\">(<xf [^>]*/>){14}"
                    + "<xf applyNumberFormat=\"1\" borderId=\"0\" fillId=\"0\" fontId=\"0\" numFmtId=\"14\" xfId=\"0\"/>"
                    + "<xf applyNumberFormat=\"1\" borderId=\"0\" fillId=\"0\" fontId=\"0\" numFmtId=\"14\" xfId=\"0\"/>"
                    + "<xf applyNumberFormat=\"1\" borderId=\"0\" fillId=\"0\" fontId=\"0\" numFmtId=\"19\" xfId=\"0\"/>"
                    + "<xf [^>]*numFmtId=\"0\"[^>]*/><xf [^>]*numFmtId=\"14\"[^>]*/></cellXfs>.*"), styles);
            assertEquals("Shared", book.readValue("B1"));
            assertEquals(Duration.ofSeconds(18 * 3600 + 45 * 60 + 30), book.readValue("I3"));
            assertEquals(new Date(millis(2009, 7, 6, 0, 0, 0)), book.readValue("B2"));
            List<String> csv = LibreOfficeCsv.sheet(saved, "Data");
            // E2 keeps its own time format, which shows no seconds.
            assertEquals("9,7/6/2009,800.00%,7/6/2009,6:45 PM,7/6/2009 12:00,7/6/2009,(3),0.0015,,,", csv.get(1));
        }
    }

    @Test
    void textNeverChangesAnotherCell() throws Exception {
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            book.writeValue("B1", "Changed"); // A1 shares the item B1 pointed to
            assertEquals("Shared", book.readValue("A1"));
            book.writeValue("Summary!A1", "Shared"); // an item with exactly the text is shared
            book.writeValue("C1", "No longer bold"); // the rich-text item stays for whoever else points to it
            book.writeValue("A2", "a\u0001b\u0000c\td\re\nf \uD800g"); // number cell becomes text
            book.writeValue("A3", "_x0041_ stays"); // inline string becomes shared
            book.writeValue("E9", true);
            book.writeValue("F9", null);
            book.writeValue("G9", "Changed");
            byte[] saved = save(book);
            String strings = part(saved, "xl/sharedStrings.xml");
            assertTrue(strings.contains("<sst xmlns=\"" + WorkbookFixtures.MAIN + "\" count=\"8\" uniqueCount=\"8\">"
                    + "<si><t>Shared</t></si><si><r><rPr><b/></rPr>"), strings);
            assertTrue(strings.endsWith("<si><t>Changed</t></si><si><t>No longer bold</t></si>"
                    + "<si><t xml:space=\"preserve\">a b c\td&#13;e\nf  g</t></si><si><t>_x005F_x0041_ stays</t></si>"
                    + "<si><t/></si></sst>"), strings);
            String sheet = part(saved, "xl/worksheets/sheet1.xml");
            assertEquals("<c r=\"A1\" t=\"s\"><v>0</v>", cell(sheet, "A1"));
            assertEquals("<c r=\"B1\" t=\"s\"><v>3</v>", cell(sheet, "B1"));
            assertEquals("<c r=\"G9\" t=\"s\"><v>3</v>", cell(sheet, "G9"));
            assertEquals("<c r=\"E9\" t=\"b\"><v>1</v>", cell(sheet, "E9"));
            assertEquals("<c r=\"A1\" t=\"s\"><v>0</v>", cell(part(saved, "xl/worksheets/sheet2.xml"), "A1"));
            assertFalse(sheet.contains("<is>"), sheet);
            try (WorkbookModel again = open(saved)) {
                Object[][] expected = {{"A1", "Shared"}, {"B1", "Changed"}, {"C1", "No longer bold"},
                    {"D1", "Apple pie, the best pie"}, {"A2", "a b c\td\re\nf  g"}, {"A3", "_x0041_ stays"},
                    {"E9", BigDecimal.ONE}, {"F9", ""}, {"Summary!A1", "Shared"}};
                for (Object[] c : expected) {
                    assertEquals(c[1], again.readValue((String) c[0]), (String) c[0]);
                }
            }
            assertEquals("Shared,Changed,No longer bold,\"Apple pie, the best pie\",,,,,",
                    LibreOfficeCsv.sheet(saved, "Data").get(0));
        }
    }

    @Test
    void textGoesToTheLinkedSharedStringsNotToAPartLyingUnlinked() throws Exception {
        String orphan = "<sst xmlns=\"" + WorkbookFixtures.MAIN + "\"><si><t>orphan</t></si></sst>";
        byte[] bytes = new WorkbookFixtures.Builder().sheet("S", "sheet1.xml", WorkbookFixtures.worksheet(""))
                .raw("xl/sharedStrings.xml", WorkbookFixtures.DECL + orphan).build();
        try (WorkbookModel book = open(bytes)) {
            book.writeValue("A1", "visible");
            byte[] saved = save(book);
            assertTrue(part(saved, "xl/sharedStrings.xml").endsWith(orphan), "the unlinked part is left alone");
            String rels = part(saved, "xl/_rels/workbook.xml.rels");
            assertTrue(rels.contains("Target=\"sharedStrings2.xml\" Type=\"" + WorkbookFixtures.REL
                    + "sharedStrings\""), rels);
            assertTrue(part(saved, "[Content_Types].xml").contains("PartName=\"/xl/sharedStrings2.xml\""));
            assertTrue(part(saved, "xl/sharedStrings2.xml").contains("<si><t>visible</t></si>"));
            assertEquals("<c r=\"A1\" t=\"s\"><v>0</v>", cell(part(saved, "xl/worksheets/sheet1.xml"), "A1"));
            try (WorkbookModel again = open(saved)) {
                assertEquals("visible", again.readValue("A1"));
            }
            assertEquals("visible", LibreOfficeCsv.sheet(saved, "S").get(0));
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
            assertEquals("Replacing text is not supported for the file " + book.getFilename(),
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
