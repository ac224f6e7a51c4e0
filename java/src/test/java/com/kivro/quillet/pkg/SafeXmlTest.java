package com.kivro.quillet.pkg;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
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
}
