package com.kivro.quillet.word;

import javax.xml.XMLConstants;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/** Names of the WordprocessingML markup the model reads, and small element look-ups. */
public final class WordXml {
    public static final String W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

    private WordXml() {
    }

    public static boolean isWord(Node node, String localName) {
        return node instanceof Element && W.equals(node.getNamespaceURI()) && localName.equals(node.getLocalName());
    }

    /** The first child element in the main namespace with this local name, or null. */
    public static Element child(Element parent, String localName) {
        for (Node n = parent.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (isWord(n, localName)) {
                return (Element) n;
            }
        }
        return null;
    }

    /** The w:val attribute of the first such child, or null when there is none. */
    public static String childValue(Element parent, String localName) {
        Element child = parent == null ? null : child(parent, localName);
        return child == null ? null : attribute(child, "val");
    }

    /** A w: attribute, or null when absent. */
    public static String attribute(Element element, String localName) {
        return element.hasAttributeNS(W, localName) ? element.getAttributeNS(W, localName) : null;
    }

    /** A new element in the main namespace, with the prefix its neighbour uses. */
    public static Element create(Element neighbour, String localName) {
        String prefix = neighbour.getPrefix();
        String qualified = prefix == null || prefix.isEmpty() ? localName : prefix + ":" + localName;
        return neighbour.getOwnerDocument().createElementNS(W, qualified);
    }

    /**
     * Sets a text element's text. Word drops leading and trailing spaces of a text element unless
     * it is marked to preserve them, so such text gets the mark.
     */
    public static void setText(Element t, String text) {
        t.setTextContent(text);
        if (!text.isEmpty() && (isSpace(text.charAt(0)) || isSpace(text.charAt(text.length() - 1)))) {
            t.setAttributeNS(XMLConstants.XML_NS_URI, "xml:space", "preserve");
        }
    }

    private static boolean isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
}
