package com.kivro.quillet.word;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * Builds Word packages for tests from hand-written parts: a complete package Word and LibreOffice
 * open, whose body, header, footer and custom XML data a test can replace.
 */
public final class WordFixture {
    public static final String W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    static final String R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    public static final String ORDER_ID = "{6C3C8BC8-F283-45AE-878A-BAB7291924A1}";
    public static final String INVOICE_ID = "{1F7E0A2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B}";

    /** The body of the standard template, in order. */
    public static final String BODY = ""
            // a run control showing Word's placeholder text
            + "<w:p><w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r>"
            + "<w:sdt><w:sdtPr><w:rPr><w:rStyle w:val=\"PlaceholderText\"/></w:rPr><w:alias w:val=\"Full name\"/>"
            + "<w:tag w:val=\"Name\"/><w:id w:val=\"101\"/><w:showingPlcHdr/></w:sdtPr>"
            + "<w:sdtContent><w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/></w:rPr>"
            + "<w:t>Click here to enter text.</w:t></w:r></w:sdtContent></w:sdt>"
            + "<w:r><w:t>,</w:t></w:r></w:p>"
            // a table whose second cell is a cell control
            + "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
            + "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
            + "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Amount</w:t></w:r></w:p></w:tc>"
            + "<w:sdt><w:sdtPr><w:tag w:val=\"Amount\"/></w:sdtPr><w:sdtContent>"
            + "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>0.00</w:t></w:r></w:p></w:tc>"
            + "</w:sdtContent></w:sdt></w:tr></w:tbl>"
            // a block control of two paragraphs
            + "<w:sdt><w:sdtPr><w:tag w:val=\"Notes\"/></w:sdtPr><w:sdtContent>"
            + "<w:p><w:r><w:t>First line</w:t></w:r></w:p><w:p><w:r><w:t>Second line</w:t></w:r></w:p>"
            + "</w:sdtContent></w:sdt>"
            // a control inside a hyperlink
            + "<w:p><w:hyperlink r:id=\"rIdLink\"><w:sdt><w:sdtPr><w:tag w:val=\"Hidden\"/></w:sdtPr><w:sdtContent>"
            + "<w:r><w:t>linked</w:t></w:r></w:sdtContent></w:sdt></w:hyperlink></w:p>"
            // bound to custom XML without namespaces
            + "<w:p><w:r><w:t xml:space=\"preserve\">City: </w:t></w:r><w:sdt><w:sdtPr><w:tag w:val=\"City\"/><w:text/>"
            + "<w:dataBinding w:xpath=\"/order/city\" w:storeItemID=\"" + ORDER_ID + "\"/></w:sdtPr>"
            + "<w:sdtContent><w:r><w:t>Springfield</w:t></w:r></w:sdtContent></w:sdt></w:p>"
            // bound the way Word binds namespaced data: prefixes and their mappings
            + "<w:p><w:r><w:t xml:space=\"preserve\">Customer: </w:t></w:r><w:sdt><w:sdtPr><w:tag w:val=\"Customer\"/><w:text/>"
            + "<w:dataBinding w:prefixMappings=\"xmlns:ns0='urn:example:invoice'\""
            + " w:xpath=\"/ns0:invoice[1]/ns0:customer[1]\" w:storeItemID=\"" + INVOICE_ID + "\"/></w:sdtPr>"
            + "<w:sdtContent><w:r><w:t>ACME Ltd</w:t></w:r></w:sdtContent></w:sdt></w:p>"
            // a placeholder Word split over two runs, and one in a single run
            + "<w:p><w:r><w:t>Due «Da</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>te»</w:t></w:r></w:p>"
            + "<w:p><w:r><w:t xml:space=\"preserve\">Date: «Date» end</w:t></w:r></w:p>"
            // a symbol, then tabs and breaks
            + "<w:p><w:r><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/><w:t xml:space=\"preserve\"> smile</w:t></w:r></w:p>"
            + "<w:p><w:r><w:t>A</w:t><w:tab/><w:t>B</w:t><w:br/><w:t>C</w:t></w:r></w:p>";

    public static final String HEADER = "<w:p><w:r><w:t xml:space=\"preserve\">To: </w:t></w:r>"
            + "<w:sdt><w:sdtPr><w:tag w:val=\"Name\"/></w:sdtPr><w:sdtContent><w:r><w:t>header name</w:t></w:r>"
            + "</w:sdtContent></w:sdt></w:p>";
    public static final String FOOTER = "<w:p><w:r><w:t>Printed «Date»</w:t></w:r></w:p>";
    public static final String ORDER_DATA = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><order><city>Shelbyville</city>"
            + "<zip>12345</zip></order>";
    public static final String INVOICE_DATA = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            + "<invoice xmlns=\"urn:example:invoice\"><customer>Globex</customer><total>10</total></invoice>";

    private String body = BODY;
    private String header = HEADER;
    private String footer = FOOTER;
    private final Map<String, byte[]> extra = new LinkedHashMap<>();
    private final Map<String, String> replaced = new LinkedHashMap<>();

    public WordFixture body(String xml) {
        this.body = xml;
        return this;
    }

    public WordFixture header(String xml) {
        this.header = xml;
        return this;
    }

    /** Replaces a whole part (by entry name) with other bytes. */
    public WordFixture part(String name, String content) {
        replaced.put(name, content);
        return this;
    }

    public WordFixture entry(String name, byte[] content) {
        extra.put(name, content);
        return this;
    }

    public static String document(String body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<w:document xmlns:w=\"" + W_NS + "\" xmlns:r=\"" + R_NS + "\"><w:body>" + body
                + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
                + "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"
                + "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
    }

    static String headerOrFooter(String root, String content) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<w:" + root + " xmlns:w=\"" + W_NS + "\" xmlns:r=\"" + R_NS + "\">" + content + "</w:" + root + ">";
    }

    static String itemProps(String id) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                + "<ds:datastoreItem ds:itemID=\"" + id + "\""
                + " xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\"><ds:schemaRefs/>"
                + "</ds:datastoreItem>";
    }

    /** The parts in package order, before any replacement. */
    public Map<String, byte[]> parts() {
        String wordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
        Map<String, String> parts = new LinkedHashMap<>();
        parts.put("[Content_Types].xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                + "<Override PartName=\"/word/document.xml\" ContentType=\"" + wordType + "document.main+xml\"/>"
                + "<Override PartName=\"/word/header1.xml\" ContentType=\"" + wordType + "header+xml\"/>"
                + "<Override PartName=\"/word/footer1.xml\" ContentType=\"" + wordType + "footer+xml\"/>"
                + "<Override PartName=\"/word/styles.xml\" ContentType=\"" + wordType + "styles+xml\"/>"
                + "<Override PartName=\"/customXml/itemProps1.xml\""
                + " ContentType=\"application/vnd.openxmlformats-officedocument.customXmlProperties+xml\"/>"
                + "<Override PartName=\"/customXml/itemProps2.xml\""
                + " ContentType=\"application/vnd.openxmlformats-officedocument.customXmlProperties+xml\"/>"
                + "</Types>");
        parts.put("_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                + "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
        String rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        parts.put("word/_rels/document.xml.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + "<Relationship Id=\"rIdHeader\" Type=\"" + rel + "header\" Target=\"header1.xml\"/>"
                + "<Relationship Id=\"rIdFooter\" Type=\"" + rel + "footer\" Target=\"footer1.xml\"/>"
                + "<Relationship Id=\"rIdStyles\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
                + "<Relationship Id=\"rIdLink\" Type=\"" + rel + "hyperlink\" Target=\"http://example.com/\""
                + " TargetMode=\"External\"/>"
                + "<Relationship Id=\"rIdData1\" Type=\"" + rel + "customXml\" Target=\"../customXml/item1.xml\"/>"
                + "<Relationship Id=\"rIdData2\" Type=\"" + rel + "customXml\" Target=\"../customXml/item2.xml\"/>"
                + "</Relationships>");
        parts.put("word/document.xml", document(body));
        parts.put("word/header1.xml", headerOrFooter("hdr", header));
        parts.put("word/footer1.xml", headerOrFooter("ftr", footer));
        parts.put("word/styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<w:styles xmlns:w=\"" + W_NS + "\"><w:style w:type=\"character\" w:styleId=\"PlaceholderText\">"
                + "<w:name w:val=\"Placeholder Text\"/><w:rPr><w:color w:val=\"808080\"/></w:rPr></w:style></w:styles>");
        parts.put("customXml/item1.xml", ORDER_DATA);
        parts.put("customXml/itemProps1.xml", itemProps(ORDER_ID));
        parts.put("customXml/_rels/item1.xml.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + "<Relationship Id=\"rId1\" Type=\"" + rel + "customXmlProps\" Target=\"itemProps1.xml\"/>"
                + "</Relationships>");
        parts.put("customXml/item2.xml", INVOICE_DATA);
        parts.put("customXml/itemProps2.xml", itemProps(INVOICE_ID));
        parts.put("customXml/_rels/item2.xml.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + "<Relationship Id=\"rId1\" Type=\"" + rel + "customXmlProps\" Target=\"itemProps2.xml\"/>"
                + "</Relationships>");
        parts.putAll(replaced);
        Map<String, byte[]> bytes = new LinkedHashMap<>();
        parts.forEach((name, text) -> bytes.put(name, text.getBytes(StandardCharsets.UTF_8)));
        bytes.putAll(extra);
        return bytes;
    }

    public byte[] build() throws IOException {
        return zip(parts());
    }

    public static byte[] zip(Map<String, byte[]> entries) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(out)) {
            for (Map.Entry<String, byte[]> e : entries.entrySet()) {
                zip.putNextEntry(new ZipEntry(e.getKey()));
                zip.write(e.getValue());
                zip.closeEntry();
            }
        }
        return out.toByteArray();
    }
}
