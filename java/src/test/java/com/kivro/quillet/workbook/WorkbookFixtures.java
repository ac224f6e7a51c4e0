package com.kivro.quillet.workbook;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/** Small workbooks written by hand, part by part, as a spreadsheet program lays them out. */
public final class WorkbookFixtures {
    static final String MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    static final String R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    static final String REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    static final String DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

    /** Style indexes of {@link #standard()}. */
    public static final int GENERAL = 0, CURRENCY = 1, PERCENT = 2, DATE = 3, TIME = 4, TIMESTAMP = 5, ID37 = 6,
            ID38 = 7, CUSTOM_DATE = 8, CUSTOM_PERCENT = 9, HASH_CODE = 10, QUOTED_CODE = 11, UNKNOWN_ID = 12,
            NUMBER_CODE = 13;

    private WorkbookFixtures() {
    }

    /** A package of parts, each a name and its text, plus the workbook relationships and types. */
    public static final class Builder {
        private final Map<String, String> parts = new LinkedHashMap<>();
        private final StringBuilder sheets = new StringBuilder();
        private final StringBuilder rels = new StringBuilder();
        private final StringBuilder overrides = new StringBuilder();
        private String workbookPr = "";
        private String definedNames = "";
        private int rid;

        public Builder sheet(String name, String file, String sheetXml) {
            String id = "rId" + (++rid);
            sheets.append("<sheet name=\"").append(name).append("\" sheetId=\"").append(rid).append("\" r:id=\"")
                    .append(id).append("\"/>");
            rel(id, "worksheet", "worksheets/" + file);
            override("/xl/worksheets/" + file, "worksheet");
            parts.put("xl/worksheets/" + file, DECL + sheetXml);
            return this;
        }

        public Builder part(String path, String kind, String xml) {
            rel("rId" + (++rid), kind, path.substring(3));
            override("/" + path, kind);
            parts.put(path, DECL + xml);
            return this;
        }

        /** A part written as is, with no relationship or content type. */
        public Builder raw(String path, String content) {
            parts.put(path, content);
            return this;
        }

        /** The workbook's defined names: definedName elements. */
        public Builder definedNames(String names) {
            definedNames = "<definedNames>" + names + "</definedNames>";
            return this;
        }

        public Builder date1904() {
            workbookPr = "<workbookPr date1904=\"1\"/>";
            return this;
        }

        private void rel(String id, String kind, String target) {
            rels.append("<Relationship Id=\"").append(id).append("\" Type=\"").append(REL).append(kind)
                    .append("\" Target=\"").append(target).append("\"/>");
        }

        private void override(String partName, String kind) {
            overrides.append("<Override PartName=\"").append(partName)
                    .append("\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.")
                    .append(kind).append("+xml\"/>");
        }

        /** Lists sheets in the given order of their relationship ids instead of the order added. */
        public Builder sheetOrder(String sheetsXml) {
            sheets.setLength(0);
            sheets.append(sheetsXml);
            return this;
        }

        public byte[] build() {
            Map<String, String> all = new LinkedHashMap<>();
            all.put("[Content_Types].xml", DECL + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    + "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-"
                    + "package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    + "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                    + "officedocument.spreadsheetml.sheet.main+xml\"/>" + overrides + "</Types>");
            all.put("_rels/.rels", DECL + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    + "relationships\"><Relationship Id=\"rId1\" Type=\"" + REL + "officeDocument\" Target=\""
                    + "xl/workbook.xml\"/></Relationships>");
            all.put("xl/workbook.xml", DECL + "<workbook xmlns=\"" + MAIN + "\" xmlns:r=\"" + R + "\">" + workbookPr
                    + "<sheets>" + sheets + "</sheets>" + definedNames + "</workbook>");
            all.put("xl/_rels/workbook.xml.rels", DECL + "<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                    + "package/2006/relationships\">" + rels + "</Relationships>");
            all.putAll(parts);
            return zip(all);
        }
    }

    public static byte[] zip(Map<String, String> parts) {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
            for (Map.Entry<String, String> part : parts.entrySet()) {
                zip.putNextEntry(new ZipEntry(part.getKey()));
                zip.write(part.getValue().getBytes(StandardCharsets.UTF_8));
                zip.closeEntry();
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return bytes.toByteArray();
    }

    public static String worksheet(String sheetData) {
        return worksheet("", sheetData);
    }

    public static String worksheet(String before, String sheetData) {
        return "<worksheet xmlns=\"" + MAIN + "\" xmlns:r=\"" + R + "\">" + before + "<sheetData>" + sheetData
                + "</sheetData></worksheet>";
    }

    static String styles() {
        return "<styleSheet xmlns=\"" + MAIN + "\"><numFmts count=\"7\">"
                + "<numFmt numFmtId=\"7\" formatCode=\"&quot;$&quot;#,##0.00_);(&quot;$&quot;#,##0.00)\"/>"
                + "<numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm\"/>"
                + "<numFmt numFmtId=\"165\" formatCode=\"0.0%\"/>"
                + "<numFmt numFmtId=\"166\" formatCode=\"#,##0.00\"/>"
                + "<numFmt numFmtId=\"167\" formatCode=\"&quot;Total &quot;0\"/>"
                + "<numFmt numFmtId=\"168\" formatCode=\"0.000\"/>"
                + "<numFmt numFmtId=\"164\" formatCode=\"0\"/>"
                + "</numFmts>"
                + "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                + "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                + "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                + "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                + "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                + "<cellXfs count=\"14\">" + xf(0) + xf(7) + xf(10) + xf(14) + xf(18) + xf(22) + xf(37) + xf(38)
                + xf(164) + xf(165) + xf(166) + xf(167) + xf(200) + xf(168) + "</cellXfs>"
                + "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                + "</styleSheet>";
    }

    private static String xf(int numFmtId) {
        return "<xf numFmtId=\"" + numFmtId + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\""
                + (numFmtId == 0 ? "" : " applyNumberFormat=\"1\"") + "/>";
    }

    static String sharedStrings() {
        return "<sst xmlns=\"" + MAIN + "\" count=\"4\" uniqueCount=\"3\">"
                + "<si><t>Shared</t></si>"
                + "<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space=\"preserve\"> plain</t></r></si>"
                + "<si><t>Apple pie, the best pie</t><phoneticPr fontId=\"1\"/></si>"
                + "</sst>";
    }

    static String c(String ref, int style, String value) {
        return "<c r=\"" + ref + "\"" + (style == 0 ? "" : " s=\"" + style + "\"") + "><v>" + value + "</v></c>";
    }

    /**
     * Sheets Data and Summary. Data holds shared text in A1 and B1 (the same item), rich text in
     * C1, a value for every reading in row 2 and 3, an inline string, two formula cells with
     * cached values (listed in a calculation chain), and columns J to L styled as currency.
     */
    public static byte[] standard() {
        String data = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
                + "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>"
                + "<row r=\"2\">" + c("A2", GENERAL, "3.5") + c("B2", CURRENCY, "12.5") + c("C2", PERCENT, "0.25")
                + c("D2", DATE, "40000") + c("E2", TIME, "0.5") + c("F2", TIMESTAMP, "40000.5")
                + c("G2", ID37, "2.9") + c("H2", ID38, "-2.9") + c("I2", GENERAL, "1.5E-3") + "</row>"
                + "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>Inline text</t></is></c>"
                + "<c r=\"B3\" t=\"str\"><f>A1&amp;\"x\"</f><v>Sharedx</v></c>"
                + "<c r=\"C3\"><f>A2*2</f><v>7</v></c>"
                + c("D3", CUSTOM_DATE, "40000.25") + c("E3", CUSTOM_PERCENT, "0.125") + c("F3", HASH_CODE, "1234.5")
                + c("G3", QUOTED_CODE, "42") + c("H3", UNKNOWN_ID, "17") + c("I3", NUMBER_CODE, "2.25") + "</row>";
        return new Builder()
                .sheet("Data", "sheet1.xml", worksheet("<cols><col min=\"10\" max=\"12\" width=\"12\" style=\"1\""
                        + " customWidth=\"1\"/></cols>", data))
                .sheet("Summary", "sheet2.xml", worksheet(""))
                .part("xl/styles.xml", "styles", styles())
                .part("xl/sharedStrings.xml", "sharedStrings", sharedStrings())
                .part("xl/calcChain.xml", "calcChain",
                        "<calcChain xmlns=\"" + MAIN + "\"><c r=\"B3\" i=\"1\"/><c r=\"C3\"/></calcChain>")
                .build();
    }

    /** A workbook with one empty sheet and nothing else: no shared strings, no styles. */
    public static byte[] bare() {
        return new Builder().sheet("Sheet1", "sheet1.xml", worksheet("")).build();
    }
}
