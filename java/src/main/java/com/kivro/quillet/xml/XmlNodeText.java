package com.kivro.quillet.xml;

import org.w3c.dom.Node;
import org.w3c.dom.NodeList;

/** The text content of a parsed document's top-level nodes, joined by line feeds. */
public final class XmlNodeText {
    private XmlNodeText() {
    }

    public static String topLevel(Node document) {
        StringBuilder out = new StringBuilder();
        NodeList children = document.getChildNodes();
        for (int i = 0; i < children.getLength(); i++) {
            String text = children.item(i).getTextContent();
            if (text == null) {
                continue;
            }
            if (out.length() > 0) {
                out.append('\n');
            }
            out.append(text);
        }
        return out.toString();
    }
}
