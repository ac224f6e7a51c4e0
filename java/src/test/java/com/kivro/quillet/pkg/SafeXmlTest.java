package com.kivro.quillet.pkg;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.w3c.dom.Document;
import org.xml.sax.SAXException;

class SafeXmlTest {
    private static Document parse(String xml) throws Exception {
        return SafeXml.parse(new ByteArrayInputStream(xml.getBytes(StandardCharsets.UTF_8)), false);
    }

    @Test
    void anExternalEntityNamingALocalFileIsNeverRead() throws Exception {
        Path secret = Files.createTempFile("secret", ".txt");
        Files.writeString(secret, "TOPSECRET");
        try {
            String xml = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"" + secret.toUri()
                    + "\">]><a>&x;</a>";
            String text;
            try {
                text = parse(xml).getDocumentElement().getTextContent();
            } catch (SAXException refused) {
                text = refused.getMessage();
            }
            assertFalse(text.contains("TOPSECRET"), text);
        } finally {
            Files.delete(secret);
        }
    }

    @Test
    void billionLaughsFailsWithTheParsersMessage() {
        StringBuilder xml = new StringBuilder("<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"ha\">");
        for (int i = 1; i < 12; i++) {
            xml.append("<!ENTITY l").append(i).append(" \"");
            for (int j = 0; j < 10; j++) {
                xml.append("&l").append(i - 1).append(';');
            }
            xml.append("\">");
        }
        xml.append("]><l>&l11;</l>");
        SAXException e = assertThrows(SAXException.class, () -> parse(xml.toString()));
        assertTrue(e.getMessage().contains("entity expansions"), e.getMessage());
    }

    @Test
    void ordinaryDocumentsParseWithInternalEntities() throws Exception {
        Document doc = parse("<!DOCTYPE a [<!ENTITY n \"name\">]><a><b>&n;</b></a>");
        assertEquals("name", doc.getDocumentElement().getTextContent());
    }

    /** The declaration a tree is written with. */
    private static String writtenDeclaration(Document document) throws Exception {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        SafeXml.write(document, bytes);
        byte[] written = bytes.toByteArray();
        // A UTF-16 document is written back in UTF-16, with a byte-order mark.
        Charset charset = (written[0] & 0xFF) == 0xFE ? StandardCharsets.UTF_16 : StandardCharsets.UTF_8;
        String text = new String(written, charset);
        return text.substring(0, text.indexOf("?>") + 2);
    }

    @Test
    void aRewrittenDocumentKeepsItsDeclaredStandaloneValueOrItsLackOfOne(@TempDir Path folder) throws Exception {
        String yes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
        String no = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
        String none = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        Object[][] cases = {
            // source, its encoding, the declaration written
            {yes + "\r\n<a/>", StandardCharsets.UTF_8, yes},
            {no + "<a/>", StandardCharsets.UTF_8, no},
            {"<?xml version='1.0' standalone = 'no' ?><a/>", StandardCharsets.UTF_8, no},
            {"<?xml version=\"1.0\"?><a/>", StandardCharsets.UTF_8, none},
            {"<a/>", StandardCharsets.UTF_8, none},
            {"<a>standalone=\"yes\"</a>", StandardCharsets.UTF_8, none},
            {"\uFEFF" + yes + "<a/>", StandardCharsets.UTF_8, yes},
            {"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?><a/>", StandardCharsets.UTF_16LE,
                no.replace("UTF-8", "UTF-16")},
            {"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?><a/>", StandardCharsets.UTF_16BE,
                yes.replace("UTF-8", "UTF-16")},
        };
        for (Object[] c : cases) {
            byte[] source = ((String) c[0]).getBytes((Charset) c[1]);
            Path file = Files.write(folder.resolve("part.xml"), source);
            for (Document parsed : new Document[] {SafeXml.parse(new ByteArrayInputStream(source), true),
                    SafeXml.parse(file.toFile(), false)}) {
                parsed.getDocumentElement().setAttribute("changed", "1");
                assertEquals(c[2], writtenDeclaration(parsed), c[0] + " in " + c[1]);
                assertEquals(c[2], writtenDeclaration(parsed), "a second save writes the same");
            }
        }
        Document made = SafeXml.newBuilder(true).newDocument();
        made.appendChild(made.createElement("new"));
        assertEquals(yes, writtenDeclaration(made), "a part made here is standalone, as Office parts are");
    }
}
