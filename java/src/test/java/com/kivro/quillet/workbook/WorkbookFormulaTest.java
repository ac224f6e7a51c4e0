package com.kivro.quillet.workbook;

import static com.kivro.quillet.workbook.WorkbookTesting.open;
import static com.kivro.quillet.workbook.WorkbookTesting.part;
import static com.kivro.quillet.workbook.WorkbookTesting.save;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.testing.LogCapture;
import java.math.BigDecimal;
import java.util.List;
import java.util.logging.Level;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/** What a write does to formulas: their results, shared formulas, the calculation chain. */
class WorkbookFormulaTest {
    /** A saved cell's markup, whole. */
    private static String cell(String sheetXml, String ref) {
        Matcher m = Pattern.compile("<c r=\"" + ref + "\"(/>|[^>]*>.*?</c>)").matcher(sheetXml);
        return m.find() ? m.group() : null;
    }

    private static String f(String ref, String formula, String value) {
        String escaped = formula.replace("&", "&amp;").replace("\"", "&quot;");
        boolean text = !value.matches("-?[0-9.]+");
        return "<c r=\"" + ref + "\"" + (text ? " t=\"str\"" : "") + "><f>" + escaped + "</f><v>" + value + "</v></c>";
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
            assertEquals("<c r=\"C3\" s=\"14\"><v>8</v></c>", cell(sheet, "C3"));
            // B3 = A1&"x" does not read C3: its result stays, and no full calculation is asked for.
            assertEquals("<c r=\"B3\" t=\"str\"><f>A1&amp;\"x\"</f><v>Sharedx</v></c>", cell(sheet, "B3"));
            assertEquals(part(unchanged, "xl/workbook.xml"), part(saved, "xl/workbook.xml"));
            assertTrue(log.has(Level.INFO, "Formula results kept: 1; dropped, as they may depend on a written cell: 0"),
                    log.lines().toString());
            assertNull(part(save(book), "xl/calcChain.xml"), "a later save has no chain either");
            // B3 reads A1: its result goes, and it is marked to be calculated.
            book.writeValue("A1", "New");
            saved = save(book);
            assertEquals("<c r=\"B3\"><f ca=\"1\">A1&amp;\"x\"</f></c>", cell(part(saved, "xl/worksheets/sheet1.xml"), "B3"));
            assertEquals("New,Shared,Bold plain", String.join(",", LibreOfficeCsv.sheet(saved, "Data").get(0)
                    .split(",", 4)).substring(0, "New,Shared,Bold plain".length()));
            assertTrue(LibreOfficeCsv.sheet(saved, "Data").get(2).startsWith("Inline text,Newx,8,"));
        }
    }

    @Test
    void onlyResultsThatMayDependOnAWrittenCellAreDropped() throws Exception {
        String data = "<row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                + f("B1", "A1*2", "2") + f("C1", "B1+1", "3") // directly, and through B1
                + f("D1", "SUM(Other!A:A)", "10") + f("E1", "SUM($A$1:A5)", "1") + f("F1", "Mine*2", "2")
                + f("G1", "Rate*2", "12") + f("H1", "SUM(Table1[Amount])", "10") + f("I1", "SUM(Table2[Amount])", "1")
                + f("J1", "INDIRECT(\"Other!A1\")", "4") + f("K1", "defabc(Other!A1)", "defabc")
                + f("L1", "[1]Ext!A1", "5") + f("M1", "\"A1\"&Z1", "A1") + f("N1", "Unknown+1", "1")
                + f("R1", "[1]Ext!A1*A1", "5")
                + f("O1", "SUM(1:1)", "9") + f("P1", "'My Sheet'!B2", "0") + f("Q1", "Other!B1+1", "5") + "</row>"
                + "<row r=\"2\"><c r=\"A2\"><f t=\"array\" ref=\"A2:B2\">A1:B1*1</f><v>1</v></c><c r=\"B2\"><v>2</v></c>"
                + "<c r=\"C2\"><f t=\"shared\" ref=\"C2:E2\" si=\"0\">Z1+$A$3</f><v>1</v></c>"
                + "<c r=\"D2\"><f t=\"shared\" si=\"0\"/><v>1</v></c><c r=\"E2\"><f t=\"shared\" si=\"0\"/><v>1</v></c>"
                + "<c r=\"F2\"><f t=\"shared\" ref=\"F2:G2\" si=\"1\">Z1+A1</f><v>1</v></c>"
                + "<c r=\"G2\"><f t=\"shared\" si=\"1\"/><v>0</v></c></row>"
                + "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row>";
        String other = "<row r=\"1\"><c r=\"A1\"><v>4</v></c><c r=\"B1\"><f>Sheet1!C1+1</f><v>4</v></c></row>"
                + "<row r=\"2\"><c r=\"B2\"><v>6</v></c></row>"
                + "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>Amount</t></is></c></row>"
                + "<row r=\"4\"><c r=\"A4\"><v>10</v></c></row>";
        String tablePart = "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts></worksheet>";
        byte[] bytes = new WorkbookFixtures.Builder()
                .sheet("Sheet1", "sheet1.xml", WorkbookFixtures.worksheet(data).replace("</worksheet>", tablePart))
                .sheet("Other", "sheet2.xml", WorkbookFixtures.worksheet(other).replace("</worksheet>", tablePart))
                .sheet("My Sheet", "sheet3.xml", WorkbookFixtures.worksheet(""))
                .definedNames("<definedName name=\"Mine\">Sheet1!$A$1</definedName>"
                        + "<definedName name=\"Rate\" localSheetId=\"0\">Other!$B$2</definedName>")
                .raw("xl/worksheets/_rels/sheet1.xml.rels", tableRels("table2.xml"))
                .raw("xl/worksheets/_rels/sheet2.xml.rels", tableRels("table1.xml"))
                .raw("xl/tables/table1.xml", table("Table1", "A3:A4"))
                .raw("xl/tables/table2.xml", table("Table2", "A1:A2"))
                .build();
        try (WorkbookModel book = open(bytes)) {
            book.writeValue("A1", 5);
            // The plug-in computes no formula: one that may read the written cell reads empty, as
            // its stored result is no longer known; one that cannot reads its stored result.
            assertNull(book.readValue("C1"));
            assertEquals(new BigDecimal("10"), book.readValue("D1"));
            byte[] saved = save(book);
            String sheet = part(saved, "xl/worksheets/sheet1.xml");
            // Read A1 through a reference, a range, a row, a name, a table, another formula, or
            // through what cannot be told from the text (INDIRECT, an unknown name).
            String[] dropped = {"B1", "C1", "E1", "F1", "I1", "J1", "N1", "O1", "Q1", "R1", "F2", "G2"};
            // Read other cells only, through other sheets, names and tables; another workbook;
            // or a function of a macro whose arguments are other cells.
            String[] kept = {"D1", "G1", "H1", "K1", "L1", "M1", "P1", "C2", "D2", "E2"};
            for (String ref : dropped) {
                assertTrue(cell(sheet, ref).matches("<c r=\"" + ref + "\"><f ca=\"1\"[^>]*(/>|>[^<]*</f>)</c>"),
                        ref + ": " + cell(sheet, ref));
            }
            for (String ref : kept) {
                assertTrue(cell(sheet, ref).contains("<v>"), ref + ": " + cell(sheet, ref));
                assertFalse(cell(sheet, ref).contains("ca="), ref);
            }
            assertEquals("<c r=\"A2\"><f ca=\"1\" ref=\"A2:B2\" t=\"array\">A1:B1*1</f></c>", cell(sheet, "A2"));
            assertEquals("<c r=\"B2\"/>", cell(sheet, "B2"), "the array's other cell loses its result too");
            // Other!B1 reads Sheet1!C1, which may change.
            assertEquals("<c r=\"B1\"><f ca=\"1\">Sheet1!C1+1</f></c>", cell(part(saved, "xl/worksheets/sheet2.xml"), "B1"));
            // A spreadsheet program computes the dropped results and shows the kept ones as stored.
            List<String> csv = LibreOfficeCsv.sheet(saved, "Sheet1");
            // B1, C1, E1 and Q1 computed from the new A1; D1, G1, H1, L1 (another workbook) and P1 as stored.
            assertTrue(csv.get(0).startsWith("5,10,11,10,11,10,12,10,") && csv.get(0).contains(",4,#NAME?,5,A1,")
                    && csv.get(0).contains(",0,13,"), csv.get(0));
        }
    }

    @Test
    void aValueWrittenIntoAnArraysRangeStays() throws Exception {
        String data = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row><row r=\"2\">"
                + "<c r=\"A2\"><f t=\"array\" ref=\"A2:C2\">A1:C1*2</f><v>2</v></c><c r=\"B2\"><v>4</v></c>"
                + "<c r=\"C2\"><v>0</v></c></row>";
        byte[] bytes = new WorkbookFixtures.Builder().sheet("S", "sheet1.xml", WorkbookFixtures.worksheet(data)).build();
        try (WorkbookModel book = open(bytes)) {
            book.writeValue("A1", 5);
            book.writeValue("B2", 7);
            String sheet = part(save(book), "xl/worksheets/sheet1.xml");
            assertEquals("<c r=\"A2\"><f ca=\"1\" ref=\"A2:C2\" t=\"array\">A1:C1*2</f></c>", cell(sheet, "A2"));
            assertEquals("<c r=\"B2\" s=\"1\"><v>7</v></c>", cell(sheet, "B2"));
            assertEquals("<c r=\"C2\"/>", cell(sheet, "C2"));
        }
    }

    @Test
    void namesDefinedThroughLongChainsOrThemselvesDependOnEverything() throws Exception {
        StringBuilder names = new StringBuilder("<definedName name=\"Loop\">Loop+1</definedName>");
        for (int i = 1; i <= 5000; i++) {
            names.append("<definedName name=\"Step").append(i).append("\">").append(i < 5000 ? "Step" + (i + 1) : "Sheet1!$Z$9")
                    .append("</definedName>");
        }
        String data = "<row r=\"1\"><c r=\"A1\"><v>1</v></c>" + f("B1", "Step4990", "0") + f("C1", "Step1", "0")
                + f("D1", "Loop", "0") + "</row>";
        byte[] bytes = new WorkbookFixtures.Builder().sheet("Sheet1", "sheet1.xml", WorkbookFixtures.worksheet(data))
                .definedNames(names.toString()).build();
        try (WorkbookModel book = open(bytes)) {
            book.writeValue("A1", 5);
            String sheet = part(save(book), "xl/worksheets/sheet1.xml");
            assertEquals("<c r=\"B1\"><f>Step4990</f><v>0</v></c>", cell(sheet, "B1"), "eleven names down to Z9");
            assertEquals("<c r=\"C1\"><f ca=\"1\">Step1</f></c>", cell(sheet, "C1"));
            assertEquals("<c r=\"D1\"><f ca=\"1\">Loop</f></c>", cell(sheet, "D1"));
        }
    }

    private static String tableRels(String target) {
        return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship"
                + " Id=\"rId1\" Type=\"" + WorkbookFixtures.REL + "table\" Target=\"../tables/" + target + "\"/>"
                + "</Relationships>";
    }

    private static String table(String name, String ref) {
        return "<table xmlns=\"" + WorkbookFixtures.MAIN + "\" id=\"1\" name=\"" + name + "\" displayName=\"" + name
                + "\" ref=\"" + ref + "\"><tableColumns count=\"1\"><tableColumn id=\"1\" name=\"Amount\"/>"
                + "</tableColumns></table>";
    }

    @Test
    void overwritingASharedFormulaGivesTheOtherCellsTheirOwn() throws Exception {
        StringBuilder rows = new StringBuilder("<row r=\"1\"><c r=\"C1\"><v>1</v></c></row>");
        for (int r = 12; r <= 17; r++) {
            String formula = r == 12 ? "<f t=\"shared\" ref=\"B12:B17\" si=\"0\">C12/567+$C$1*C$1</f>"
                    : "<f t=\"shared\" si=\"0\"/>";
            rows.append("<row r=\"").append(r).append("\"><c r=\"B").append(r).append("\">").append(formula)
                    .append("<v>").append(r + 1).append("</v></c><c r=\"C").append(r).append("\"><v>")
                    .append(r * 567).append("</v></c></row>");
        }
        byte[] bytes = new WorkbookFixtures.Builder()
                .sheet("S", "sheet1.xml", WorkbookFixtures.worksheet(rows.toString())).build();
        byte[] saved;
        try (WorkbookModel book = open(bytes)) {
            book.writeValue("B12", 10);
            saved = save(book);
            String sheet = part(saved, "xl/worksheets/sheet1.xml");
            for (int r = 13; r <= 17; r++) {
                // Relative parts move with the cell, absolute ones stay; nothing they read was written.
                assertEquals("<c r=\"B" + r + "\"><f>C" + r + "/567+$C$1*C$1</f><v>" + (r + 1) + "</v></c>",
                        cell(sheet, "B" + r));
            }
            assertEquals(new BigDecimal("18"), book.readValue("B17"));
        }
        List<String> csv = LibreOfficeCsv.sheet(saved, "S");
        assertEquals(List.of(",10,6804", ",14,7371", ",15,7938", ",16,8505", ",17,9072", ",18,9639"), csv.subList(11, 17));
    }

    @Test
    void formulaReferencesAreFoundAndMoved() {
        Object[][] cases = { // formula, moved one column right and one row down, what it reads, opaque
            {"A1+B2", "B2+C3", "A1 B2", false},
            {"$A$1+A$1+$A1", "$A$1+B$1+$A2", "A1 A1 A1", false},
            {"SUM(A:B)+SUM($3:4)", "SUM(B:C)+SUM($3:5)", "A:B 3:4", false},
            {"'My ''Q'' Sheet'!A1*Other!B2:C3", "'My ''Q'' Sheet'!B2*Other!C3:D4", "My 'Q' Sheet!A1 Other!B2:C3", false},
            {"\"A1\"&LOG10(B1)&TRUE", "\"A1\"&LOG10(C2)&TRUE", "B1", false},
            {"1.5E+3+A1*2", "1.5E+3+B2*2", "A1", false},
            {"A1048576+XFD1", "#REF!+#REF!", "A1048576 XFD1", false},
            {"SUM(Table1[[#This Row],[Amount]])*Rate", null, "", false},
            {"INDIRECT(\"A\"&B1)", null, "B1", true},
            {"_xlfn.OFFSET(A1,1,1)", null, "A1", true},
            {"[1]Ext!A1*B1", "[1]Ext!B2*C2", "Ext!A1 B1", false}, // another workbook's cells move too
            {"'[2]Other Sheet'!$A$1+[1]!Rate", null, "Other Sheet!A1", false},
            {"[0]Sheet1!A1", null, "Sheet1!A1", true}, // this workbook, under a number
            {"SUM(Sheet1:Sheet3!A1)", null, "Sheet3!A1", true},
            {"SUM(A1:INDEX(B:B,2))", null, "A1 B:B", true},
            {"SUM(C1:$A1)", "SUM($A2:D2)", "C1:A1", false}, // corners in either order
            {"1E+".repeat(100_000) + "1", null, "", false}, // no deeper for being long
        };
        for (Object[] c : cases) {
            String formula = (String) c[0];
            FormulaReferences refs = FormulaReferences.parse(formula);
            formula = formula.length() > 100 ? formula.substring(0, 100) : formula;
            if (c[1] != null) {
                assertEquals(c[1], refs.moved(1, 1), formula);
            }
            StringBuilder read = new StringBuilder();
            for (FormulaReferences.Ref ref : refs.refs()) {
                read.append(read.length() == 0 ? "" : " ").append(ref.sheet == null ? "" : ref.sheet + "!")
                        .append((String) c[0], ref.start, ref.end);
            }
            assertEquals(((String) c[2]).replace("$", ""), read.toString().replace("$", ""), formula);
            assertEquals(c[3], refs.opaque, formula);
        }
        FormulaReferences named = FormulaReferences.parse("SUM(Table1[[#This Row],[Amount]])*Rate");
        assertEquals(List.of("TABLE1"), List.copyOf(named.tables));
        assertEquals(List.of("RATE"), List.copyOf(named.names));
    }
}
