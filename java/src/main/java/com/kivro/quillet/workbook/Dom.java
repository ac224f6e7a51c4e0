package com.kivro.quillet.workbook;

import java.util.ArrayList;
import java.util.List;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Small steps over the namespace-aware trees of workbook parts. Elements are matched by local
 * name, so a part written with a prefix (x:c) reads as one written without; new elements take
 * the namespace and prefix of their part's root.
 */
final class Dom {
    private Dom() {
    }

    static String name(Node node) {
        String local = node.getLocalName();
        return local != null ? local : node.getNodeName();
    }

    static boolean is(Node node, String localName) {
        return node.getNodeType() == Node.ELEMENT_NODE && name(node).equals(localName);
    }

    static Element child(Element parent, String localName) {
        for (Node n = parent.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (is(n, localName)) {
                return (Element) n;
            }
        }
        return null;
    }

    static List<Element> children(Element parent, String localName) {
        List<Element> found = new ArrayList<>();
        for (Node n = parent.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (is(n, localName)) {
                found.add((Element) n);
            }
        }
        return found;
    }

    /** A new element in the namespace of the document's root, with the root's prefix. */
    static Element create(Document doc, String localName) {
        Element root = doc.getDocumentElement();
        String prefix = root.getPrefix();
        return doc.createElementNS(root.getNamespaceURI(), prefix == null ? localName : prefix + ":" + localName);
    }

    /** An attribute without namespace; null when absent (DOM gives "" for absent ones). */
    static String attr(Element e, String name) {
        return e.hasAttribute(name) ? e.getAttribute(name) : null;
    }

    /**
     * Inserts the child after the last existing child named in {@code before} (the elements that
     * precede it in the part's fixed order), or first when none of them is there.
     */
    static void insertInOrder(Element parent, Element child, String... before) {
        Node after = null;
        for (Node n = parent.getFirstChild(); n != null; n = n.getNextSibling()) {
            for (String name : before) {
                if (is(n, name)) {
                    after = n;
                }
            }
        }
        parent.insertBefore(child, after == null ? parent.getFirstChild() : after.getNextSibling());
    }

    static void removeChildren(Node parent) {
        while (parent.getFirstChild() != null) {
            parent.removeChild(parent.getFirstChild());
        }
    }
}
