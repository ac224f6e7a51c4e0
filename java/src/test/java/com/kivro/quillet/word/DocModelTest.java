package com.kivro.quillet.word;

import static com.kivro.quillet.word.Packages.entries;
import static com.kivro.quillet.word.Packages.open;
import static com.kivro.quillet.word.Packages.save;
import static com.kivro.quillet.word.Packages.text;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.word.WordFixture;
import com.kivro.testing.LogCapture;
import java.io.Reader;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.logging.Level;
import org.junit.jupiter.api.Test;

class DocModelTest {
    private static final String TEMPLATE = "template.docx";

    private static DocModel template() throws Exception {
        return open(new WordFixture().build(), TEMPLATE);
    }

    private static String part(Map<String, byte[]> entries, String name) {
        return new String(entries.get(name), StandardCharsets.UTF_8);
    }

    @Test
    void listsEveryTagOnceInFirstMetOrderAndNothingInsideAHyperlink() throws Exception {
        try (LogCapture log = new LogCapture("com.kivro.quillet.word"); DocModel doc = template()) {
            assertEquals(Arrays.asList("Name", "Amount", "Notes", "City", "Customer"), doc.getFieldList());
            assertTrue(log.lines().contains("WARNING Unknown element w:hyperlink in stack w:document/w:body/w:p"),
                    log.lines().toString());
            assertEquals("document.docx", open(new WordFixture().build(), null).getFilename());
        }
    }

    @Test
    void controlsInsideMarkupTheWalkDoesNotEnterAreInvisible() throws Exception {
        String[] wrappers = {"w:hyperlink", "w:smartTag", "w:ins", "w:del", "w:customXml"};
        StringBuilder body = new StringBuilder("<w:p>");
        for (String wrapper : wrappers) {
            body.append('<').append(wrapper).append("><w:sdt><w:sdtPr><w:tag w:val=\"In_").append(wrapper)
                    .append("\"/></w:sdtPr><w:sdtContent><w:r><w:t>hidden</w:t></w:r></w:sdtContent></w:sdt></")
                    .append(wrapper).append('>');
        }
        body.append("<w:r><w:t>seen</w:t></w:r></w:p>");
        try (LogCapture log = new LogCapture("com.kivro.quillet.word");
                DocModel doc = open(new WordFixture().body(body.toString()).build(), TEMPLATE)) {
            assertEquals(Arrays.asList("Name"), doc.getFieldList()); // the header's control only
            assertEquals("\nseen\n\nPrinted «Date»\n\nTo: header name", text(doc));
            FeedbackException e = assertThrows(FeedbackException.class, () -> doc.replaceText("hidden", "x"));
            assertTrue(e.getMessage().startsWith("No occurrences of 'hidden'"), e.getMessage());
            for (String wrapper : wrappers) {
                assertTrue(log.lines().contains("WARNING Unknown element " + wrapper + " in stack w:document/w:body/w:p"),
                        wrapper);
                e = assertThrows(FeedbackException.class, () -> doc.writeValue("In_" + wrapper, "x"));
                assertEquals("Unknown tag: In_" + wrapper, e.getMessage());
            }
        }
    }

    @Test
    void readsEachFormAndBindingAndFailsForTagsItCannotSee() throws Exception {
        String[][] cases = {
            {"Name", "Click here to enter text."}, // the placeholder text
            {"Amount", "0.00"}, // cell form: its first run
            {"Notes", "First line\nSecond line"}, // block form: paragraphs joined by a line feed
            {"City", "Shelbyville"}, // bound without namespaces: the data, not the visible run
            {"Customer", "Globex"}, // bound with prefixes and mappings
            {"name", null}, // tags are case-sensitive
            {"Hidden", null}, // inside a hyperlink
        };
        try (DocModel doc = template()) {
            for (String[] c : cases) {
                if (c[1] != null) {
                    assertEquals(c[1], doc.readValue(c[0]), c[0]);
                } else {
                    FeedbackException e = assertThrows(FeedbackException.class, () -> doc.readValue(c[0]));
                    assertEquals("Cannot resolve value for tag: " + c[0], e.getMessage());
                }
            }
        }
    }

    @Test
    void aBindingThatCannotBeEvaluatedFallsBackToTheVisibleTextWhenReadOrExtractedAndFailsAWrite() throws Exception {
        String body = "<w:p><w:sdt><w:sdtPr><w:alias w:val=\"Alias\"/><w:tag w:val=\"T\"/>"
                + "<w:dataBinding w:xpath=\"/ns0:invoice[1]/ns0:customer[1]\" w:storeItemID=\""
                + WordFixture.INVOICE_ID + "\"/></w:sdtPr><w:sdtContent><w:r><w:t>shown</w:t></w:r><w:r><w:rPr><w:b/></w:rPr></w:r>"
                + "</w:sdtContent></w:sdt></w:p>"
                + "<w:p><w:sdt><w:sdtPr><w:tag w:val=\"Gone\"/><w:dataBinding w:xpath=\"/order/city\""
                + " w:storeItemID=\"{00000000-0000-0000-0000-000000000000}\"/></w:sdtPr><w:sdtContent>"
                + "<w:r><w:t>kept</w:t></w:r></w:sdtContent></w:sdt></w:p>";
        try (LogCapture log = new LogCapture("com.kivro.quillet.word");
                DocModel doc = open(new WordFixture().body(body).build(), TEMPLATE)) {
            // No mapping for ns0: the text of the first run, then the alias for the run without text.
            assertEquals("shownAlias", doc.readValue("T"));
            assertEquals("kept", doc.readValue("Gone"));
            assertTrue(log.hasStart(Level.SEVERE, "Unable to resolve dataBindingElement dataBinding[xpath=/ns0:invoice[1]"),
                    log.lines().toString());
            for (String tag : new String[] {"T", "Gone"}) {
                FeedbackException e = assertThrows(FeedbackException.class, () -> doc.writeValue(tag, "x"));
                assertEquals("Unable to set tag: " + tag, e.getMessage());
            }
            assertTrue(text(doc).startsWith("\nshown\nkept\n"), text(doc));
            assertTrue(log.has(Level.SEVERE, "Unable to locate custom data with itemId"
                    + " {00000000-0000-0000-0000-000000000000}"), log.lines().toString());
        }
    }

    @Test
    void writesEveryMatchingControlAndTheBoundData() throws Exception {
        try (DocModel doc = template()) {
            doc.writeValue("Name", "Smith");
            doc.writeValue("Amount", new BigDecimal("1.5"));
            doc.writeValue("Notes", "Third");
            doc.writeValue("City", "Capital City");
            doc.writeValue("Customer", "Initech");
            assertEquals("Smith", doc.readValue("Name"));
            assertEquals("1.5", doc.readValue("Amount"));
            assertEquals("Third", doc.readValue("Notes"));
            assertEquals("Capital City", doc.readValue("City"));
            assertEquals("Initech", doc.readValue("Customer"));
            String text = text(doc);
            assertTrue(text.contains("To: Smith"), text); // the header's control too
            assertTrue(text.contains("\nCity: Capital City\nCustomer: Initech\n"), text); // shown once

            Map<String, byte[]> saved = entries(save(doc));
            assertTrue(part(saved, "customXml/item1.xml").contains("<city>Capital City</city>"));
            assertTrue(part(saved, "customXml/item2.xml").contains("<customer>Initech</customer>"));
            String document = part(saved, "word/document.xml");
            assertTrue(document.contains("<w:t>Capital City</w:t>") && !document.contains("Springfield"), document);
            assertFalse(document.contains("showingPlcHdr") || document.contains("Click here"), document);
            assertTrue(part(saved, "word/header1.xml").contains("<w:t>Smith</w:t>"));
        }
    }

    @Test
    void writeFailuresNameTheTag() throws Exception {
        String body = "<w:sdt><w:sdtPr><w:tag w:val=\"Outer\"/></w:sdtPr><w:sdtContent><w:p>"
                + "<w:sdt><w:sdtPr><w:tag w:val=\"Inner\"/></w:sdtPr><w:sdtContent><w:r><w:t>in</w:t></w:r>"
                + "</w:sdtContent></w:sdt></w:p></w:sdtContent></w:sdt>"
                + "<w:p><w:sdt><w:sdtPr><w:tag w:val=\"Empty\"/><w:id w:val=\"7\"/></w:sdtPr><w:sdtContent/></w:sdt>"
                + "<w:sdt><w:sdtPr><w:tag w:val=\"NoText\"/></w:sdtPr><w:sdtContent><w:r><w:rPr><w:b/></w:rPr></w:r>"
                + "</w:sdtContent></w:sdt></w:p>";
        try (DocModel doc = open(new WordFixture().body(body).build(), TEMPLATE)) {
            // Outer only groups Inner: Inner is the field.
            assertEquals(Arrays.asList("Inner", "Empty", "NoText", "Name"), doc.getFieldList());
            for (String tag : new String[] {"Hidden", "Outer"}) {
                FeedbackException e = assertThrows(FeedbackException.class, () -> doc.writeValue(tag, "v"));
                assertEquals("Unknown tag: " + tag, e.getMessage());
            }
            doc.writeValue("NoText", " padded ");
            assertEquals(" padded ", doc.readValue("NoText")); // a text element is created, spaces kept
            assertTrue(part(entries(save(doc)), "word/document.xml")
                    .contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> padded </w:t></w:r>"));
        }
    }

    @Test
    void substitutionSplitsTabsAndLineFeedsIntoElementsOfTheSameRun() throws Exception {
        try (DocModel doc = template()) {
            doc.replaceText("«Date»", "12\t03\n2026");
            String document = part(entries(save(doc)), "word/document.xml");
            assertTrue(document.contains("<w:r><w:t xml:space=\"preserve\">Date: 12</w:t><w:tab/><w:t>03</w:t><w:br/>"
                    + "<w:t>2026 end</w:t></w:r>"), document);
            // Text Word split over two runs is not found; the footer was replaced as well.
            assertTrue(document.contains("<w:t>Due «Da</w:t>"), document);
            assertTrue(text(doc).contains("Printed 12\t03"), text(doc));

            // Text elements made by a substitution are not searched again by it.
            doc.replaceText("smile", "smile\tsmile");
            assertTrue(text(doc).contains("\uF04A smile\tsmile\n"), text(doc));

            FeedbackException e = assertThrows(FeedbackException.class, () -> doc.replaceText("Due «Date»", "x"));
            assertEquals("No occurrences of 'Due «Date»' were found in the document.  Try using a shorter placeholder"
                    + " string, as longer strings with spaces and other characters may not be recognizable due to"
                    + " extra metadata.", e.getMessage());
        }
    }

    @Test
    void plainTextFollowsDocumentOrderWithSymbolsTabsAndBoundValues() throws Exception {
        try (DocModel doc = template()) {
            String expected = "\nDear Click here to enter text.,"
                    + "\nAmount\n0.00"
                    + "\nFirst line\nSecond line"
                    + "\n" // the paragraph holding only a hyperlink
                    + "\nCity: Shelbyville" // a bound control gives its bound value, once
                    + "\nCustomer: Globex"
                    + "\nDue «Date»\nDate: «Date» end"
                    + "\n\uF04A smile"
                    + "\nA\tBC"
                    + "\n\nPrinted «Date»" // footer1.xml
                    + "\n\nTo: header name"; // header1.xml
            assertEquals(expected, text(doc));
            List<String> keywords = new ArrayList<>();
            try (Reader r = doc.getIndex()) {
                StringBuilder all = new StringBuilder();
                int c;
                while ((c = r.read()) >= 0) {
                    all.append((char) c);
                }
                keywords.addAll(Arrays.asList(all.toString().split("\n")));
            }
            assertFalse(keywords.contains("Springfield") || keywords.contains("ACME"), keywords.toString());
            assertTrue(keywords.containsAll(Arrays.asList("Dear", "Shelbyville", "Globex", "smile")),
                    keywords.toString());
        }
    }

    @Test
    void savingKeepsUnchangedPartsByteForByteAndASecondSaveHoldsTheFirstChanges() throws Exception {
        WordFixture fixture = new WordFixture();
        Map<String, byte[]> original = fixture.parts();
        try (DocModel doc = open(fixture.build(), TEMPLATE)) {
            Map<String, byte[]> unchanged = entries(save(doc));
            for (Map.Entry<String, byte[]> e : original.entrySet()) {
                assertArrayEquals(e.getValue(), unchanged.get(e.getKey()), e.getKey());
            }
            assertEquals(Arrays.asList("[Content_Types].xml", "_rels/", "_rels/.rels", "customXml/", "customXml/_rels/",
                    "customXml/_rels/item1.xml.rels", "customXml/_rels/item2.xml.rels", "customXml/item1.xml",
                    "customXml/item2.xml", "customXml/itemProps1.xml", "customXml/itemProps2.xml", "word/",
                    "word/_rels/", "word/_rels/document.xml.rels", "word/document.xml", "word/footer1.xml",
                    "word/header1.xml", "word/styles.xml"), new ArrayList<>(unchanged.keySet()));

            doc.writeValue("Amount", "42");
            doc.writeValue("City", "Ogdenville");
            Map<String, byte[]> first = entries(save(doc));
            doc.writeValue("Notes", "later");
            Map<String, byte[]> second = entries(save(doc));
            for (String name : new String[] {"word/styles.xml", "word/footer1.xml", "word/header1.xml",
                    "customXml/itemProps1.xml", "customXml/item2.xml", "[Content_Types].xml"}) {
                assertArrayEquals(original.get(name), second.get(name), name);
            }
            assertFalse(part(first, "word/document.xml").contains("later"));
            String document = part(second, "word/document.xml");
            assertTrue(document.contains("<w:t>42</w:t>") && document.contains("<w:t>later</w:t>"), document);
            assertTrue(part(second, "customXml/item1.xml").contains("<city>Ogdenville</city>"));
        }
    }

    @Test
    void partsThatDoNotParseAreLeftOutOrFailTheLoad() throws Exception {
        WordFixture brokenHeader = new WordFixture().part("word/header1.xml", "<w:hdr")
                .part("customXml/itemProps2.xml", "not xml");
        try (LogCapture log = new LogCapture("com.kivro.quillet.word");
                DocModel doc = open(brokenHeader.build(), TEMPLATE)) {
            assertTrue(log.hasStart(Level.SEVERE, "Couldn't parse one section of the word file: word/header1.xml"),
                    log.lines().toString());
            assertTrue(log.lines().stream().anyMatch(l -> l.startsWith("SEVERE Could not unmarshal ")
                    && l.endsWith("itemProps2.xml")), log.lines().toString());
            assertEquals("Click here to enter text.", doc.readValue("Name"));
            // The invoice data is not loaded: its control shows its visible text.
            assertEquals("ACME Ltd", doc.readValue("Customer"));
            assertTrue(text(doc).contains("\nCustomer: ACME Ltd\n"), text(doc));
        }
        byte[] badData = new WordFixture().part("customXml/item1.xml", "<order>").build();
        FeedbackException e = assertThrows(FeedbackException.class, () -> open(badData, "bad.docx"));
        assertTrue(e.getMessage().startsWith("Could not read the custom XML data customXml/item1.xml of bad.docx: "),
                e.getMessage());
    }
}
