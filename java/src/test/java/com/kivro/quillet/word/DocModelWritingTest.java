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
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/** After a write a control holds exactly the value, wherever it stands and however it was stored. */
class DocModelWritingTest {
    private static final String PLACEHOLDER = "<w:rPr><w:rStyle w:val=\"PlaceholderText\"/></w:rPr>";

    private static String control(String tag, String properties, String content) {
        return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/>" + properties + "</w:sdtPr><w:sdtContent>" + content
                + "</w:sdtContent></w:sdt>";
    }

    /** The content of the control with the tag, as saved; the control must hold no other control. */
    private static String savedContent(Map<String, byte[]> saved, String tag) {
        String document = new String(saved.get("word/document.xml"), StandardCharsets.UTF_8);
        Matcher m = Pattern.compile("<w:tag w:val=\"" + tag + "\"/>(.*?)</w:sdtPr><w:sdtContent>(.*?)</w:sdtContent>")
                .matcher(document);
        if (m.find()) {
            return m.group(1) + "|" + m.group(2);
        }
        m = Pattern.compile("<w:tag w:val=\"" + tag + "\"/>(.*?)</w:sdtPr><w:sdtContent/>").matcher(document);
        assertTrue(m.find(), tag + " in " + document);
        return m.group(1) + "|";
    }

    @Test
    void aWriteLeavesExactlyTheValueInEachFormOfControl() throws Exception {
        String body = ""
                // Word's placeholder in three runs, one bold, between a bookmark's ends
                + "<w:p><w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r>"
                + control("Name", "<w:showingPlcHdr/><w:text/>", "<w:bookmarkStart w:id=\"0\" w:name=\"who\"/>"
                        + "<w:r>" + PLACEHOLDER + "<w:t xml:space=\"preserve\">Click </w:t></w:r>"
                        + "<w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/><w:b/></w:rPr><w:t>here</w:t></w:r>"
                        + "<w:proofErr w:type=\"spellStart\"/>"
                        + "<w:r>" + PLACEHOLDER + "<w:t xml:space=\"preserve\"> to enter text.</w:t></w:r>"
                        + "<w:bookmarkEnd w:id=\"0\"/>")
                + "<w:r><w:t>,</w:t></w:r></w:p>"
                // a bold first run and a plain one
                + "<w:p>" + control("Ref", "", "<w:r><w:rPr><w:b/></w:rPr><w:t>AB-</w:t></w:r><w:r><w:t>123</w:t>"
                        + "<w:tab/><w:t>x</w:t></w:r>") + "</w:p>"
                // a block of two paragraphs with properties of their own, and a table
                + control("Body", "<w:showingPlcHdr/>", "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                        + "<w:r><w:rPr><w:i/></w:rPr><w:t>First para</w:t></w:r></w:p>"
                        + "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>Old body</w:t></w:r></w:p>"
                        + "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")
                // a cell of two paragraphs
                + "<w:tbl><w:tr>" + control("Cell", "", "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>"
                        + "<w:p><w:r><w:t>0.00</w:t></w:r></w:p><w:p><w:r><w:t>old</w:t></w:r></w:p></w:tc>")
                + "</w:tr></w:tbl>"
                // a row: its first cell takes the value, the others stay
                + "<w:tbl>" + control("Row", "", "<w:tr><w:tc><w:p><w:r><w:t>r1</w:t></w:r></w:p></w:tc>"
                        + "<w:tc><w:p><w:r><w:t>kept</w:t></w:r></w:p></w:tc></w:tr>") + "</w:tbl>"
                // nothing to write into
                + "<w:p>" + control("Empty", "", "") + "</w:p>";
        String[][] cases = {
            {"Name", "Smith", "<w:text/>|<w:bookmarkStart w:id=\"0\" w:name=\"who\"/><w:r><w:t>Smith</w:t></w:r>"
                    + "<w:bookmarkEnd w:id=\"0\"/>"},
            {"Ref", "Σίσυφος\tЖук\n日本", "|<w:r><w:rPr><w:b/></w:rPr><w:t>Σίσυφος</w:t><w:tab/><w:t>Жук</w:t><w:br/>"
                    + "<w:t>日本</w:t></w:r>"},
            {"Body", "New body", "|<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:i/></w:rPr>"
                    + "<w:t>New body</w:t></w:r></w:p>"},
            {"Cell", "1.5\n\n end ", "|<w:tc><w:tcPr><w:tcW w:type=\"dxa\" w:w=\"3000\"/></w:tcPr><w:p><w:r><w:t>1.5"
                    + "</w:t></w:r></w:p><w:p><w:r><w:t/></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\"> end "
                    + "</w:t></w:r></w:p></w:tc>"},
            {"Row", "1\n2", "|<w:tr><w:tc><w:p><w:r><w:t>1</w:t></w:r></w:p><w:p><w:r><w:t>2</w:t></w:r></w:p></w:tc>"
                    + "<w:tc><w:p><w:r><w:t>kept</w:t></w:r></w:p></w:tc></w:tr>"},
            {"Empty", "", "|<w:r><w:t/></w:r>"},
        };
        try (DocModel doc = open(new WordFixture().body(body).build(), "t.docx")) {
            for (String[] c : cases) {
                doc.writeValue(c[0], c[1]);
                assertEquals(c[1], doc.readValue(c[0]), c[0]);
            }
            Map<String, byte[]> saved = entries(save(doc));
            for (String[] c : cases) {
                assertEquals(c[2], savedContent(saved, c[0]), c[0]); // no placeholder flag left either
            }
            assertEquals("\nDear Smith,\nΣίσυφος\tЖук日本\nNew body\n1.5\n\n end \n1\n2\nkept", text(doc).split("\n\n\n")[0]);

            // Several lines into a block: a paragraph each, all with the first paragraph's properties.
            doc.writeValue("Body", "One\nTwo");
            assertEquals("|<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:i/></w:rPr><w:t>One</w:t></w:r>"
                    + "</w:p><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:i/></w:rPr><w:t>Two</w:t>"
                    + "</w:r></w:p>", savedContent(entries(save(doc)), "Body"));
            assertEquals("One\nTwo", doc.readValue("Body"));
        }
    }

    @Test
    void aBoundControlShowsTheWrittenValueAsDoesEveryControlBoundToTheSameNode() throws Exception {
        String town = "<w:p>" + control("Town", "<w:dataBinding w:xpath=\"/order[1]/city[1]\" w:storeItemID=\""
                + WordFixture.ORDER_ID + "\"/>", "<w:r><w:t>Oldtown</w:t></w:r>") + "</w:p>";
        try (DocModel doc = open(new WordFixture().body(WordFixture.BODY + town).build(), "t.docx")) {
            doc.writeValue("City", "Newtown");
            doc.writeValue("Customer", "NEWCO");
            assertEquals("Newtown", doc.readValue("City"));
            assertEquals("Newtown", doc.readValue("Town"));
            String text = text(doc);
            assertTrue(text.contains("\nCity: Newtown\nCustomer: NEWCO\n"), text);
            assertTrue(text.endsWith("\nNewtown\n\nPrinted «Date»\n\nTo: header name"), text);
            Map<String, byte[]> saved = entries(save(doc));
            assertEquals("<w:text/><w:dataBinding w:storeItemID=\"" + WordFixture.ORDER_ID + "\" w:xpath=\"/order/city\"/>"
                    + "|<w:r><w:t>Newtown</w:t></w:r>", savedContent(saved, "City"));
            assertTrue(savedContent(saved, "Town").endsWith("|<w:r><w:t>Newtown</w:t></w:r>"));
            assertTrue(savedContent(saved, "Customer").endsWith("|<w:r><w:t>NEWCO</w:t></w:r>"));
            assertTrue(new String(saved.get("customXml/item1.xml"), StandardCharsets.UTF_8)
                    .contains("<city>Newtown</city>"));
        }
    }

    @Test
    void aBindingToANodeHoldingElementsFailsTheWriteAndChangesNothing() throws Exception {
        String data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><order><address><street>Main</street></address>"
                + "<city>Shelbyville</city></order>";
        String body = "<w:p>" + control("Address", "<w:dataBinding w:xpath=\"/order/address\" w:storeItemID=\""
                + WordFixture.ORDER_ID + "\"/>", "<w:r><w:t>Main</w:t></w:r>") + "</w:p>";
        WordFixture fixture = new WordFixture().body(body).part("customXml/item1.xml", data);
        try (DocModel doc = open(fixture.build(), "t.docx")) {
            FeedbackException e = assertThrows(FeedbackException.class, () -> doc.writeValue("Address", "Elm"));
            assertEquals("Unable to set tag: Address", e.getMessage());
            assertEquals("Main", doc.readValue("Address"));
            Map<String, byte[]> saved = entries(save(doc));
            for (String name : new String[] {"customXml/item1.xml", "word/document.xml"}) {
                assertArrayEquals(fixture.parts().get(name), saved.get(name), name);
            }
        }
    }

    @Test
    void everyListedFieldReadsAndWritesAndGroupsAreNoFields() throws Exception {
        String nested = ""
                // Word's group control around fixed text and a control
                + control("Closing", "<w:group/>", "<w:p><w:r><w:t>Yours,</w:t></w:r></w:p>"
                        + "<w:p>" + control("Signer", "<w:showingPlcHdr/>", "<w:r><w:t>Your name</w:t></w:r>") + "</w:p>")
                // a block that holds nothing but a control
                + control("Wrapper", "", "<w:p>" + control("Inner", "", "<w:r><w:t>in</w:t></w:r>") + "</w:p>")
                // a run control with text of its own around another
                + "<w:p>" + control("Outer", "", "<w:r><w:t xml:space=\"preserve\">a </w:t></w:r>"
                        + control("Deep", "", "<w:r><w:t>b</w:t></w:r>") + "<w:r><w:t xml:space=\"preserve\"> c</w:t></w:r>")
                + "</w:p>";
        try (DocModel doc = open(new WordFixture().body(WordFixture.BODY + nested).build(), "t.docx")) {
            List<String> fields = doc.getFieldList();
            assertEquals(Arrays.asList("Name", "Amount", "Notes", "City", "Customer", "Signer", "Inner", "Outer", "Deep"),
                    fields);
            assertEquals("a b c", doc.readValue("Outer"));
            assertEquals("Your name", doc.readValue("Signer"));
            // Inner controls first: a write to a control replaces all of its content, inner controls too.
            for (int i = fields.size() - 1; i >= 0; i--) {
                String field = fields.get(i);
                doc.writeValue(field, "v " + field);
                assertEquals("v " + field, doc.readValue(field), field);
            }
            for (String group : new String[] {"Closing", "Wrapper"}) {
                FeedbackException e = assertThrows(FeedbackException.class, () -> doc.readValue(group));
                assertEquals("Cannot resolve value for tag: " + group, e.getMessage());
                e = assertThrows(FeedbackException.class, () -> doc.writeValue(group, "x"));
                assertEquals("Unknown tag: " + group, e.getMessage());
            }
            String text = text(doc);
            assertTrue(text.contains("\nYours,\nv Signer\nv Inner\nv Outer\n"), text); // Deep went with Outer's content
            assertFalse(text.contains("Your name"), text);
        }
    }
}
