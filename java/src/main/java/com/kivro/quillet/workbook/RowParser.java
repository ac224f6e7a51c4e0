package com.kivro.quillet.workbook;

import java.io.ByteArrayInputStream;
import java.util.ArrayList;
import java.util.List;
import javax.xml.stream.XMLInputFactory;
import javax.xml.stream.XMLStreamConstants;
import javax.xml.stream.XMLStreamException;
import javax.xml.stream.XMLStreamReader;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Turns the bytes of a stretch of a sheet's cell data (a row, with whatever precedes it since the
 * last row) into nodes of the sheet's tree, with the namespaces declared around that data in the
 * part. No document type or external entity is read.
 */
final class RowParser {
    private static final String XMLNS = "http://www.w3.org/2000/xmlns/";
    private static final XMLInputFactory FACTORY = factory();

    private final Document doc;
    private final byte[] open;
    private final byte[] close;

    /** @param declarations the namespace declarations in scope at sheetData, as attribute text */
    RowParser(Document doc, String declarations) {
        this.doc = doc;
        this.open = ("<data" + declarations + ">").getBytes(java.nio.charset.StandardCharsets.UTF_8);
        this.close = "</data>".getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }

    private static XMLInputFactory factory() {
        XMLInputFactory factory = XMLInputFactory.newFactory();
        factory.setProperty(XMLInputFactory.SUPPORT_DTD, false);
        factory.setProperty(XMLInputFactory.IS_SUPPORTING_EXTERNAL_ENTITIES, false);
        factory.setProperty(XMLInputFactory.IS_NAMESPACE_AWARE, true);
        factory.setProperty(XMLInputFactory.IS_COALESCING, true);
        return factory;
    }

    /** The top-level nodes of the bytes, in order. */
    List<Node> parse(byte[] bytes, int offset, int length) throws XMLStreamException {
        byte[] whole = new byte[open.length + length + close.length];
        System.arraycopy(open, 0, whole, 0, open.length);
        System.arraycopy(bytes, offset, whole, open.length, length);
        System.arraycopy(close, 0, whole, open.length + length, close.length);
        XMLStreamReader reader = FACTORY.createXMLStreamReader(new ByteArrayInputStream(whole), "UTF-8");
        try {
            List<Node> top = new ArrayList<>();
            Node parent = null;
            int depth = 0;
            while (reader.hasNext()) {
                int event = reader.next();
                Node made = null;
                switch (event) {
                    case XMLStreamConstants.START_ELEMENT:
                        depth++;
                        if (depth == 1) {
                            continue; // the wrapper
                        }
                        Element e = element(reader);
                        append(parent, e, top);
                        parent = e;
                        continue;
                    case XMLStreamConstants.END_ELEMENT:
                        depth--;
                        if (depth >= 1 && parent != null) {
                            parent = parent.getParentNode();
                        }
                        continue;
                    case XMLStreamConstants.CHARACTERS:
                    case XMLStreamConstants.SPACE:
                        made = doc.createTextNode(reader.getText());
                        break;
                    case XMLStreamConstants.CDATA:
                        made = doc.createCDATASection(reader.getText());
                        break;
                    case XMLStreamConstants.COMMENT:
                        made = doc.createComment(reader.getText());
                        break;
                    case XMLStreamConstants.PROCESSING_INSTRUCTION:
                        made = doc.createProcessingInstruction(reader.getPITarget(), reader.getPIData());
                        break;
                    default:
                        continue;
                }
                if (depth >= 1) {
                    append(parent, made, top);
                }
            }
            return top;
        } finally {
            reader.close();
        }
    }

    private static void append(Node parent, Node child, List<Node> top) {
        if (parent == null) {
            top.add(child);
        } else {
            parent.appendChild(child);
        }
    }

    private Element element(XMLStreamReader reader) {
        String prefix = reader.getPrefix();
        String local = reader.getLocalName();
        String ns = reader.getNamespaceURI();
        Element e = doc.createElementNS(ns == null || ns.isEmpty() ? null : ns,
                prefix == null || prefix.isEmpty() ? local : prefix + ":" + local);
        for (int i = 0; i < reader.getNamespaceCount(); i++) {
            String p = reader.getNamespacePrefix(i);
            String uri = reader.getNamespaceURI(i);
            e.setAttributeNS(XMLNS, p == null || p.isEmpty() ? "xmlns" : "xmlns:" + p, uri == null ? "" : uri);
        }
        for (int i = 0; i < reader.getAttributeCount(); i++) {
            String ap = reader.getAttributePrefix(i);
            String an = reader.getAttributeNamespace(i);
            String al = reader.getAttributeLocalName(i);
            if (an == null || an.isEmpty()) {
                e.setAttributeNS(null, al, reader.getAttributeValue(i));
            } else {
                e.setAttributeNS(an, ap == null || ap.isEmpty() ? al : ap + ":" + al, reader.getAttributeValue(i));
            }
        }
        return e;
    }
}
