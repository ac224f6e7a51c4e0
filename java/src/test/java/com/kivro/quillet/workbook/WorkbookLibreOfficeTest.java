package com.kivro.quillet.workbook;

import static com.kivro.quillet.workbook.WorkbookTesting.open;
import static com.kivro.quillet.workbook.WorkbookTesting.save;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.math.BigDecimal;
import java.time.LocalDateTime;
import java.time.ZoneId;
import java.util.Date;
import java.util.List;
import org.junit.jupiter.api.Test;

/** Saved workbooks as a real spreadsheet program reads them: LibreOffice converts them to CSV. */
class WorkbookLibreOfficeTest {
    private static long millis(int y, int mo, int d, int h, int mi, int s) {
        return LocalDateTime.of(y, mo, d, h, mi, s).atZone(ZoneId.systemDefault()).toInstant().toEpochMilli();
    }

    @Test
    void writtenValuesShowAsWritten() throws Exception {
        byte[] saved;
        try (WorkbookModel book = open(WorkbookFixtures.standard())) {
            book.writeValue("Summary!A1", "Name, with comma");
            book.writeValue("Summary!B1", new BigDecimal("3.5"));
            book.writeValue("Summary!C1", new java.sql.Date(millis(2009, 7, 6, 0, 0, 0)));
            book.writeValue("Summary!D1", new Date(millis(2009, 7, 6, 12, 0, 30)));
            book.writeValue("Summary!E1", new java.sql.Time(millis(1970, 1, 1, 18, 45, 0)));
            book.writeValue("Summary!F1", true);
            book.writeValue("Summary!A3", "Zürich \u20ac");
            book.writeValue("Summary!C3", -0.001);
            book.writeValue("A2", 10); // C3 = A2*2 is computed afresh
            book.writeValue("B1", "Changed"); // A1 pointed to the same text, and keeps it; B3 = A1&"x"
            saved = save(book);
        }
        List<String> summary = LibreOfficeCsv.sheet(saved, "Summary");
        // Seconds are shown when the value has them.
        assertEquals("\"Name, with comma\",3.5,7/6/2009,7/6/2009 12:00:30,6:45 PM,TRUE", summary.get(0));
        assertEquals("", summary.get(1).replace(",", ""));
        assertEquals("Zürich €,,-0.001,,,", summary.get(2));
        List<String> data = LibreOfficeCsv.sheet(saved, "Data");
        assertEquals("Shared,Changed,Bold plain,\"Apple pie, the best pie\",,,,,", data.get(0));
        assertEquals("10,$12.50 ,25.00%,7/6/2009,12:00 PM,7/6/2009 12:00,3 ,(3),0.0015", data.get(1));
        // C3 = A2*2 lost its stored result on saving and is computed from the new value; B3 kept its own.
        assertEquals("Inline text,Sharedx,20,", data.get(2).substring(0, "Inline text,Sharedx,20,".length()));
    }

    @Test
    void aWriteToAReorderedSheetLandsInThatSheet() throws Exception {
        byte[] saved;
        try (WorkbookModel book = open(WorkbookWritingTest.reorderedWorkbook())) {
            book.writeValue("First!B1", "written to First");
            book.writeValue("Second!B1", 2);
            saved = save(book);
        }
        assertEquals("in sheet2,written to First", LibreOfficeCsv.sheet(saved, "First").get(0));
        assertEquals("in sheet1,2", LibreOfficeCsv.sheet(saved, "Second").get(0));
    }
}
