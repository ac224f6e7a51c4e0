package com.kivro.quillet.workbook;

import static com.kivro.quillet.workbook.WorkbookTesting.open;
import static com.kivro.quillet.workbook.WorkbookTesting.part;
import static com.kivro.quillet.workbook.WorkbookTesting.save;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.math.BigDecimal;
import org.junit.jupiter.api.Test;

/**
 * Rows that stay bytes of the part until asked for: untouched rows are saved byte for byte, and
 * still after a second save (when they are read from the first saved part); rows read and let go
 * are read again as they were, while written ones keep what was written.
 */
class WorkbookSheetRowsTest {
    /** Rows as a hand-written part may have them: spacing, a comment, single quotes, CDATA, an entity. */
    private static final String[] ROWS = {
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>one &amp; &#x4E2D;</t></is></c></row>",
        "\n  <row r='2' spans=\"1:2\" ><c r=\"A2\"><v>2</v></c></row>",
        "<!-- a note --><row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t><![CDATA[<three>]]></t></is></c></row>",
        "\n  <row r=\"4\"><c r=\"A4\"><v>4</v></c><c r=\"B4\"><f>A4*2</f><v>8</v></c></row>",
        "\n  <row r=\"5\" x14ac:dyDescent=\"0.25\"><c r=\"A5\"><v>5</v></c></row>\n",
    };

    private static byte[] workbook() {
        String sheet = "<worksheet xmlns=\"" + WorkbookFixtures.MAIN + "\" xmlns:x14ac=\"http://schemas.microsoft.com/"
                + "office/spreadsheetml/2009/9/ac\"><sheetData>" + String.join("", ROWS) + "</sheetData></worksheet>";
        return new WorkbookFixtures.Builder().sheet("Rows", "sheet1.xml", sheet).build();
    }

    @Test
    void untouchedRowsKeepTheirBytesAcrossSaves() throws Exception {
        try (WorkbookModel book = open(workbook())) {
            assertEquals("<three>", book.readValue("A3"));
            book.writeValue("A2", new BigDecimal("20"));
            String first = part(save(book), "xl/worksheets/sheet1.xml");
            book.writeValue("A5", new BigDecimal("50"));
            String second = part(save(book), "xl/worksheets/sheet1.xml");
            for (int row : new int[] {0, 2, 3}) {
                assertTrue(first.contains(ROWS[row]), first);
                assertTrue(second.contains(ROWS[row]), second);
            }
            assertTrue(first.contains(ROWS[4]), first);
            assertTrue(second.contains("<row r=\"5\" x14ac:dyDescent=\"0.25\"><c r=\"A5\" s=\"1\"><v>50</v></c></row>"),
                    second);
            assertEquals(new BigDecimal("20"), book.readValue("A2"));
            assertEquals("one & \u4e2d", book.readValue("A1"));
        }
    }

    @Test
    void rowsLetGoAreReadAgainAndWrittenOnesStay() throws Exception {
        int rows = WorkbookSheet.HELD_ROWS + 1500;
        StringBuilder data = new StringBuilder();
        for (int row = 1; row <= rows; row++) {
            data.append("<row r=\"").append(row).append("\"><c r=\"A").append(row).append("\"><v>").append(row)
                    .append("</v></c><c r=\"B").append(row).append("\" t=\"inlineStr\"><is><t>b").append(row)
                    .append("</t></is></c></row>");
        }
        byte[] input = new WorkbookFixtures.Builder().sheet("Big", "sheet1.xml", WorkbookFixtures.worksheet(data.toString()))
                .build();
        byte[] saved;
        try (WorkbookModel book = open(input)) {
            book.writeValue("B1", "first, written");
            for (int pass = 0; pass < 2; pass++) {
                for (int row = 1; row <= rows; row++) {
                    assertEquals(new BigDecimal(row), book.readValue("A" + row));
                    assertEquals(row == 1 ? "first, written" : "b" + row, book.readValue("B" + row));
                }
                book.writeValue("C" + rows, "last, written");
            }
            saved = save(book);
        }
        try (WorkbookModel again = open(saved)) {
            for (int row = 1; row <= rows; row += 97) {
                assertEquals(new BigDecimal(row), again.readValue("A" + row));
            }
            assertEquals("first, written", again.readValue("B1"));
            assertEquals("b2", again.readValue("B2"));
            assertEquals("last, written", again.readValue("C" + rows));
        }
    }
}
