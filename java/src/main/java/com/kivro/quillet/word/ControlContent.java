package com.kivro.quillet.word;

import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Replaces what a content control shows with a text, so that afterwards the control holds exactly
 * that text. A run-form control gets one run; a block-form control one paragraph per line; a
 * cell or row control one paragraph per line in its first cell (its other cells stay). The first run keeps its run
 * properties and the first paragraph its paragraph properties; every other run, paragraph, table
 * and inner control of the content goes. Range marks (bookmarks, comment and permission ranges)
 * stay where they are. The control no longer says it shows its placeholder, and the placeholder
 * look Word gives such text goes with the flag, as when a user types into the control.
 */
final class ControlContent {
    /** The character style Word gives placeholder text. */
    private static final String PLACEHOLDER_STYLE = "PlaceholderText";

    private ControlContent() {
    }

    static void replace(ContentControl control, String text) {
        Element sdt = control.element();
        Element content = control.content();
        if (content == null) {
            content = WordXml.create(sdt, "sdtContent");
            sdt.appendChild(content);
        }
        boolean wasPlaceholder = removePlaceholderFlag(control);
        Element firstRun = first(content, "r");
        Element runProperties = firstRun == null ? null : WordXml.child(firstRun, "rPr");
        if (runProperties != null && wasPlaceholder && !dropPlaceholderStyle(runProperties)) {
            runProperties = null;
        }
        if (control.form() == ControlForm.RUN) {
            Element run = firstRun != null ? firstRun : WordXml.create(content, "r");
            clearRun(run);
            appendText(run, text);
            replaceChildren(content, new Element[] {run});
            return;
        }
        Element container = content;
        if (control.form() != ControlForm.BLOCK) {
            Element cell = cell(control);
            if (cell == null) {
                // No cell to write into; a row or cell control always holds one in a valid document.
                cell = WordXml.create(content, "tc");
                if (control.form() == ControlForm.ROW) {
                    Element row = WordXml.create(content, "tr");
                    row.appendChild(cell);
                    content.appendChild(row);
                } else {
                    content.appendChild(cell);
                }
            }
            container = cell;
        }
        Element firstParagraph = first(container, "p");
        Element paragraphProperties = firstParagraph == null ? null : WordXml.child(firstParagraph, "pPr");
        String[] lines = text.split("\n", -1);
        Element[] paragraphs = new Element[lines.length];
        for (int i = 0; i < lines.length; i++) {
            Element p = WordXml.create(container, "p");
            if (paragraphProperties != null) {
                Element pPr = (Element) paragraphProperties.cloneNode(true);
                if (i > 0) {
                    // One section break stays one: only the first paragraph keeps it.
                    Element section = WordXml.child(pPr, "sectPr");
                    if (section != null) {
                        pPr.removeChild(section);
                    }
                }
                p.appendChild(pPr);
            }
            Element r = WordXml.create(container, "r");
            if (runProperties != null) {
                r.appendChild(runProperties.cloneNode(true));
            }
            appendText(r, lines[i]);
            p.appendChild(r);
            paragraphs[i] = p;
        }
        replaceChildren(container, paragraphs);
    }

    /** The first cell of a cell or row control, which holds its value; null for other forms or none. */
    static Element cell(ContentControl control) {
        boolean inCells = control.form() == ControlForm.CELL || control.form() == ControlForm.ROW;
        return inCells && control.content() != null ? first(control.content(), "tc") : null;
    }

    /** Removes w:showingPlcHdr; true when it was there. */
    private static boolean removePlaceholderFlag(ContentControl control) {
        Element properties = control.properties();
        boolean found = false;
        Element flag;
        while (properties != null && (flag = WordXml.child(properties, "showingPlcHdr")) != null) {
            properties.removeChild(flag);
            found = true;
        }
        return found;
    }

    /** Drops the placeholder style, and the properties when nothing else is left; false then. */
    private static boolean dropPlaceholderStyle(Element runProperties) {
        Element style = WordXml.child(runProperties, "rStyle");
        if (style != null && PLACEHOLDER_STYLE.equals(WordXml.attribute(style, "val"))) {
            runProperties.removeChild(style);
        }
        for (Node n = runProperties.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (n.getNodeType() == Node.ELEMENT_NODE) {
                return true;
            }
        }
        runProperties.getParentNode().removeChild(runProperties);
        return false;
    }

    /** The first element with this name below the parent, in document order, or null. */
    private static Element first(Element parent, String localName) {
        return (Element) parent.getElementsByTagNameNS(WordXml.W, localName).item(0);
    }

    private static void clearRun(Element run) {
        for (Node n = run.getFirstChild(); n != null;) {
            Node next = n.getNextSibling();
            if (!WordXml.isWord(n, "rPr")) {
                run.removeChild(n);
            }
            n = next;
        }
    }

    /** The text as text elements, with a tab element for each tab and a break for each line feed. */
    static void appendText(Element run, String text) {
        int start = 0;
        for (int i = 0; i <= text.length(); i++) {
            char c = i < text.length() ? text.charAt(i) : 0;
            if (i == text.length() || c == '\t' || c == '\n') {
                if (i > start || text.isEmpty()) {
                    Element t = WordXml.create(run, "t");
                    WordXml.setText(t, text.substring(start, i));
                    run.appendChild(t);
                }
                if (i < text.length()) {
                    run.appendChild(WordXml.create(run, c == '\t' ? "tab" : "br"));
                }
                start = i + 1;
            }
        }
    }

    /**
     * Puts the new elements where the first element of the old content stood, and removes the
     * rest of the old content except range marks and the container's own properties.
     */
    private static void replaceChildren(Element container, Element[] replacement) {
        Node anchor = null;
        for (Node n = container.getFirstChild(); n != null;) {
            Node next = n.getNextSibling();
            if (n.getNodeType() == Node.ELEMENT_NODE && !keeps((Element) n)) {
                if (anchor == null) {
                    anchor = n;
                } else {
                    container.removeChild(n);
                }
            }
            n = next;
        }
        for (Element e : replacement) {
            if (e == anchor) {
                anchor = null; // already in place
                continue;
            }
            if (e.getParentNode() != null) {
                e.getParentNode().removeChild(e);
            }
            container.insertBefore(e, anchor);
        }
        if (anchor != null) {
            container.removeChild(anchor);
        }
    }

    private static boolean keeps(Element e) {
        if (!WordXml.W.equals(e.getNamespaceURI())) {
            return false;
        }
        String name = e.getLocalName();
        return name.equals("tcPr") || name.endsWith("Start") || name.endsWith("End");
    }
}
