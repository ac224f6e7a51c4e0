package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.logging.Logger;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Walks the element tree of a document, header or footer part in document order and tells a
 * {@link Visitor} what it meets. It enters only the structure the model understands: body and
 * header/footer content, paragraphs, runs, content controls (properties first, then content),
 * tables, rows, cells and simple fields. Text, tab, break, symbol, bookmark, drawing, picture and
 * property elements are visited without entering them. Anything else (hyperlinks, smart tags,
 * tracked changes, markup of other namespaces) is logged and not entered, so its text and
 * controls are invisible to every operation.
 */
public final class DocWalk {
    private static final Logger log = Logger.getLogger(DocWalk.class.getName());

    /** What a walk reports. Every method may end the walk by throwing. */
    public interface Visitor {
        /** A content control; answer false to skip its properties and content. */
        default boolean control(ContentControl control) throws FeedbackException {
            return true;
        }

        /** One element of a control's w:sdtPr, before the control's content. */
        default void property(ContentControl control, Element property) throws FeedbackException {
        }

        default void paragraph(Element p) throws FeedbackException {
        }

        default void run(Element r) throws FeedbackException {
        }

        default void text(Element t) throws FeedbackException {
        }

        default void tab(Element tab) throws FeedbackException {
        }

        default void lineBreak(Element br) throws FeedbackException {
        }

        default void symbol(Element sym) throws FeedbackException {
        }
    }

    /** What the children of an element are. */
    enum Level {
        BLOCK, INLINE, RUN, TABLE, ROW
    }

    static final Set<String> LEAVES = Set.of("bookmarkStart", "bookmarkEnd", "drawing", "pict",
            "pPr", "rPr", "sectPr", "tblPr", "tblGrid", "tblPrEx", "trPr", "tcPr", "sdtPr", "sdtEndPr");

    private final Visitor visitor;
    private final List<String> stack = new ArrayList<>();
    private final Set<String> warned = new HashSet<>();
    private boolean stopped;
    private int stopDepth;

    public DocWalk(Visitor visitor) {
        this.visitor = visitor;
    }

    /**
     * Asks the walk to end: the element list being walked is finished, and no list around it is
     * continued.
     */
    public void stop() {
        if (!stopped) {
            stopped = true;
            stopDepth = stack.size();
        }
    }

    public boolean isStopped() {
        return stopped;
    }

    /** Walks a part's root element: a document, a header or a footer. */
    public void part(Element root) throws FeedbackException {
        if (WordXml.isWord(root, "document")) {
            stack.add(root.getNodeName());
            Element body = WordXml.child(root, "body");
            if (body != null) {
                list(body, Level.BLOCK);
            }
            stack.remove(stack.size() - 1);
        } else if (WordXml.isWord(root, "hdr") || WordXml.isWord(root, "ftr")) {
            list(root, Level.BLOCK);
        } else {
            unknown(root);
        }
    }

    /** Walks the content of one control at its form's level, as a walk of its part would. */
    public void content(ContentControl control) throws FeedbackException {
        if (control.content() != null) {
            list(control.content(), control.form().contentLevel);
        }
    }

    /** Walks the children of a cell or a control's block content: paragraphs, tables, controls. */
    public void block(Element container) throws FeedbackException {
        list(container, Level.BLOCK);
    }

    private void list(Element parent, Level level) throws FeedbackException {
        stack.add(parent.getNodeName());
        int depth = stack.size();
        // The next sibling is taken before a visit, so elements a visitor inserts after the
        // current one are not visited in this walk.
        for (Node n = parent.getFirstChild(); n != null && !(stopped && depth < stopDepth);) {
            Node next = n.getNextSibling();
            if (n.getNodeType() == Node.ELEMENT_NODE) {
                element((Element) n, level);
            }
            n = next;
        }
        stack.remove(stack.size() - 1);
    }

    private void element(Element e, Level level) throws FeedbackException {
        if (!WordXml.W.equals(e.getNamespaceURI())) {
            unknown(e);
            return;
        }
        String name = e.getLocalName();
        switch (name) {
            case "p":
                visitor.paragraph(e);
                list(e, Level.INLINE);
                break;
            case "r":
                visitor.run(e);
                list(e, Level.RUN);
                break;
            case "sdt":
                control(e, level);
                break;
            case "tbl":
                list(e, Level.TABLE);
                break;
            case "tr":
                list(e, Level.ROW);
                break;
            case "tc":
                list(e, Level.BLOCK);
                break;
            case "fldSimple":
                list(e, Level.INLINE);
                break;
            case "t":
                visitor.text(e);
                break;
            case "tab":
                visitor.tab(e);
                break;
            case "br":
                visitor.lineBreak(e);
                break;
            case "sym":
                visitor.symbol(e);
                break;
            default:
                if (!LEAVES.contains(name)) {
                    unknown(e);
                }
        }
    }

    private void control(Element sdt, Level level) throws FeedbackException {
        ControlForm form = formAt(level);
        ContentControl control = new ContentControl(sdt, form);
        if (!visitor.control(control)) {
            return;
        }
        if (control.properties() != null) {
            for (Node n = control.properties().getFirstChild(); n != null; n = n.getNextSibling()) {
                if (n.getNodeType() == Node.ELEMENT_NODE) {
                    visitor.property(control, (Element) n);
                }
            }
        }
        if (control.content() != null) {
            stack.add(sdt.getNodeName());
            list(control.content(), form.contentLevel);
            stack.remove(stack.size() - 1);
        }
    }

    /** The form of a control met among elements of this level. */
    static ControlForm formAt(Level level) {
        switch (level) {
            case INLINE:
                return ControlForm.RUN;
            case ROW:
                return ControlForm.CELL;
            case TABLE:
                return ControlForm.ROW;
            default:
                return ControlForm.BLOCK;
        }
    }

    /** Logged once per walk for each element name and place, so a long document does not flood the log. */
    private void unknown(Element e) {
        if (!log.isLoggable(java.util.logging.Level.WARNING)) {
            return;
        }
        String path = String.join("/", stack);
        if (warned.add(e.getNodeName() + " " + path)) {
            log.warning("Unknown element " + e.getNodeName() + " in stack " + path);
        }
    }
}
