package com.kivro.quillet.workbook;

import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/** The workbook's shared-string part: the texts that cells of type s point to by index. */
public final class SharedStrings {
    static final String CONTENT_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
    static final String RELATIONSHIP_TYPE =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

    private final Document doc;
    private final Element root;
    private final List<Element> items;
    /** The index of the first item of each plain text as stored, made on first need. */
    private Map<String, Integer> plainItems;

    public SharedStrings(Document doc) {
        this.doc = doc;
        this.root = doc.getDocumentElement();
        this.items = Dom.children(root, "si");
    }

    public Document document() {
        return doc;
    }

    public int size() {
        return items.size();
    }

    /** The text of an item, or null when there is none at the index. */
    public String text(long index) {
        return index >= 0 && index < items.size() ? itemText(items.get((int) index)) : null;
    }

    /** An item holding plain text (not runs of rich text). */
    public boolean isPlain(int index) {
        return Dom.child(items.get(index), "t") != null;
    }

    /**
     * The text of a shared-string item or an inline string: its plain text, or for rich text its
     * runs' texts concatenated. Phonetic runs are not part of what the cell shows.
     */
    public static String itemText(Element item) {
        Element plain = Dom.child(item, "t");
        if (plain != null) {
            return CellText.decode(plain.getTextContent());
        }
        StringBuilder text = new StringBuilder();
        for (Element run : Dom.children(item, "r")) {
            Element t = Dom.child(run, "t");
            if (t != null) {
                text.append(t.getTextContent());
            }
        }
        return CellText.decode(text.toString());
    }

    /**
     * The index of an item holding just this text, added at the end when there is none. An item
     * is never changed: other cells, tables and pivot tables may point to it.
     */
    public int indexOf(String text) {
        if (plainItems == null) {
            plainItems = new HashMap<>();
            for (int i = 0; i < items.size(); i++) {
                String plain = plainText(items.get(i));
                if (plain != null) {
                    plainItems.putIfAbsent(plain, i);
                }
            }
        }
        String stored = CellText.encode(text);
        Integer index = plainItems.get(stored);
        if (index == null) {
            index = add(text);
            plainItems.put(stored, index);
        }
        return index;
    }

    /** The stored text of an item that holds only plain text, or null. */
    private static String plainText(Element item) {
        Element only = null;
        for (Node n = item.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (n.getNodeType() == Node.ELEMENT_NODE) {
                if (only != null || !Dom.is(n, "t")) {
                    return null;
                }
                only = (Element) n;
            }
        }
        return only == null ? null : only.getTextContent();
    }

    /** Appends a new item with the text; returns its index. */
    public int add(String text) {
        Element item = Dom.create(doc, "si");
        fill(item, text);
        // New items go after the last one (before any extension list), found without a walk.
        Node before = items.isEmpty() ? Dom.child(root, "extLst") : items.get(items.size() - 1).getNextSibling();
        root.insertBefore(item, before);
        items.add(item);
        return items.size() - 1;
    }

    /** The item holds just the text: rich-text runs and phonetic runs go. */
    private void fill(Element item, String text) {
        Dom.removeChildren(item);
        Element t = Dom.create(doc, "t");
        String stored = CellText.encode(text);
        if (!stored.equals(stored.strip()) || stored.indexOf('\n') >= 0 || stored.indexOf('\r') >= 0) {
            t.setAttributeNS("http://www.w3.org/XML/1998/namespace", "xml:space", "preserve");
        }
        t.setTextContent(stored);
        item.appendChild(t);
    }

    /** Sets the count (items) and unique count (distinct texts) before the part is written. */
    public void recount() {
        Set<String> distinct = new HashSet<>();
        for (Element item : items) {
            distinct.add(itemText(item));
        }
        root.setAttribute("count", Integer.toString(items.size()));
        root.setAttribute("uniqueCount", Integer.toString(distinct.size()));
    }

    public List<Element> items() {
        return items;
    }
}
