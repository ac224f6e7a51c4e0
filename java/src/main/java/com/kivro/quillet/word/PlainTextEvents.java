package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;
import java.util.logging.Logger;
import org.xml.sax.Attributes;
import org.xml.sax.SAXException;
import org.xml.sax.helpers.DefaultHandler;

/**
 * The plain text of one field part from its parse events, by the rules of a {@link DocWalk} with
 * {@link PlainText} as its visitor: the same elements are entered, passed over and logged as
 * unknown, and the text comes out the same, character for character. No tree is built.
 *
 * <p>The parse runs without namespace processing, which {@link NamespaceScope} does instead.
 * The walk enters elements it knows; everything inside an element it does not enter is passed
 * over by counting depth. A bound control's value replaces its content; its binding is known
 * once its properties are read, which in Word's markup come before the content. Content that
 * comes first is written out and taken back when a binding read after it resolves.
 */
final class PlainTextEvents extends DefaultHandler {
    private static final Logger log = Logger.getLogger(DocWalk.class.getName());

    /** What an entered element's children are. */
    private static final byte DOCUMENT = 0;
    private static final byte LIST = 1;
    private static final byte CONTROL = 2;
    private static final byte PROPERTIES = 3;

    /** Reads the package's bindings the first time a control has one. */
    interface BindingSource {
        Bindings get() throws FeedbackException;
    }

    /** A content control being read. */
    private static final class Control {
        final ControlForm form;
        boolean propertiesSeen;
        boolean contentSeen;
        /** Whether its content has been let in or replaced by its value for good. */
        boolean decided;
        DataBinding binding;
        int contentStart;

        Control(ControlForm form) {
            this.form = form;
        }
    }

    private final StringBuilder text;
    private final BindingSource bindings;
    private final Set<String> warned = new HashSet<>();
    private final NamespaceScope scope = new NamespaceScope();

    /** The entered elements, outermost first: what their children are, their level and name. */
    private byte[] kinds = new byte[32];
    private DocWalk.Level[] levels = new DocWalk.Level[32];
    private String[] names = new String[32];
    private Control[] controls = new Control[32];
    private int depth;
    private boolean bodySeen;
    /** Above zero inside an element that is passed over whole: its depth below that element, plus one. */
    private int skipDepth;
    /** Above zero inside a text element, all of whose character data is text. */
    private int textDepth;

    PlainTextEvents(StringBuilder text, BindingSource bindings) {
        this.text = text;
        this.bindings = bindings;
    }

    @Override
    public void startElement(String noUri, String noLocalName, String qName, Attributes attributes)
            throws SAXException {
        // Every name is resolved, also where nothing is read, so markup a namespace-aware parse
        // refuses is refused wherever it stands.
        scope.enter(attributes);
        NamespaceScope.Name name = scope.element(qName);
        scope.checkAttributes(attributes);
        String uri = name.uri();
        String localName = name.localName();
        if (textDepth > 0) {
            textDepth++;
        } else if (skipDepth > 0) {
            skipDepth++;
        } else if (depth == 0) {
            root(uri, localName, qName);
        } else {
            switch (kinds[depth - 1]) {
                case LIST:
                    element(uri, localName, qName, attributes, levels[depth - 1]);
                    break;
                case CONTROL:
                    controlChild(uri, localName, qName);
                    break;
                case PROPERTIES:
                    property(uri, localName, attributes);
                    break;
                default: // DOCUMENT: only its first body is read
                    if (!bodySeen && WordXml.W.equals(uri) && "body".equals(localName)) {
                        bodySeen = true;
                        enter(LIST, DocWalk.Level.BLOCK, qName, null);
                    } else {
                        skipDepth = 1;
                    }
            }
        }
    }

    @Override
    public void endElement(String uri, String localName, String qName) throws SAXException {
        scope.leave();
        if (textDepth > 0) {
            textDepth--;
        } else if (skipDepth > 0) {
            skipDepth--;
        } else if (depth > 0) {
            depth--;
            if (kinds[depth] == CONTROL) {
                endControl(controls[depth]);
            }
            controls[depth] = null;
        }
    }

    @Override
    public void characters(char[] ch, int start, int length) {
        if (textDepth > 0) {
            text.append(ch, start, length);
        }
    }

    private void root(String uri, String localName, String qName) {
        boolean word = WordXml.W.equals(uri);
        if (word && "document".equals(localName)) {
            enter(DOCUMENT, null, qName, null);
        } else if (word && ("hdr".equals(localName) || "ftr".equals(localName))) {
            enter(LIST, DocWalk.Level.BLOCK, qName, null);
        } else {
            unknown(qName);
            skipDepth = 1;
        }
    }

    private void element(String uri, String localName, String qName, Attributes attributes, DocWalk.Level level)
            throws SAXException {
        if (!WordXml.W.equals(uri)) {
            unknown(qName);
            skipDepth = 1;
            return;
        }
        switch (localName) {
            case "p":
                text.append('\n');
                enter(LIST, DocWalk.Level.INLINE, qName, null);
                break;
            case "r":
                enter(LIST, DocWalk.Level.RUN, qName, null);
                break;
            case "sdt":
                enter(CONTROL, null, qName, new Control(DocWalk.formAt(level)));
                break;
            case "tbl":
                enter(LIST, DocWalk.Level.TABLE, qName, null);
                break;
            case "tr":
                enter(LIST, DocWalk.Level.ROW, qName, null);
                break;
            case "tc":
                enter(LIST, DocWalk.Level.BLOCK, qName, null);
                break;
            case "fldSimple":
                enter(LIST, DocWalk.Level.INLINE, qName, null);
                break;
            case "t":
                textDepth = 1;
                break;
            case "tab":
                text.append('\t');
                skipDepth = 1;
                break;
            case "sym":
                PlainText.appendSymbol(text, scope.value(attributes, WordXml.W, "char"));
                skipDepth = 1;
                break;
            default:
                if (!"br".equals(localName) && !DocWalk.LEAVES.contains(localName)) {
                    unknown(qName);
                }
                skipDepth = 1;
        }
    }

    /** A control reads its first properties and its first content; anything else in it is passed over. */
    private void controlChild(String uri, String localName, String qName) throws SAXException {
        Control control = controls[depth - 1];
        boolean word = WordXml.W.equals(uri);
        if (word && !control.propertiesSeen && "sdtPr".equals(localName)) {
            control.propertiesSeen = true;
            enter(PROPERTIES, null, qName, control);
        } else if (word && !control.contentSeen && "sdtContent".equals(localName)) {
            control.contentSeen = true;
            if (control.propertiesSeen) {
                control.decided = true;
                String value = boundValue(control);
                if (value != null) {
                    PlainText.appendBound(text, control.form, value);
                    skipDepth = 1;
                    return;
                }
            }
            control.contentStart = text.length();
            enter(LIST, control.form.contentLevel, qName, null);
        } else {
            skipDepth = 1;
        }
    }

    /** The first data binding among a control's properties is its binding. */
    private void property(String uri, String localName, Attributes attributes) throws SAXException {
        Control control = controls[depth - 1];
        if (control.binding == null && WordXml.W.equals(uri) && "dataBinding".equals(localName)) {
            control.binding = new DataBinding(scope.value(attributes, WordXml.W, "xpath"),
                    scope.value(attributes, WordXml.W, "storeItemID"),
                    scope.value(attributes, WordXml.W, "prefixMappings"));
        }
        skipDepth = 1;
    }

    /** A control whose properties came after its content, or that has no content, is decided at its end. */
    private void endControl(Control control) throws SAXException {
        if (control.decided) {
            return;
        }
        String value = boundValue(control);
        if (value != null) {
            if (control.contentSeen) {
                text.setLength(control.contentStart);
            }
            PlainText.appendBound(text, control.form, value);
        }
    }

    private String boundValue(Control control) throws SAXException {
        if (control.binding == null) {
            return null;
        }
        try {
            return PlainText.boundValue(bindings.get(), control.binding);
        } catch (FeedbackException e) {
            throw new WordPackage.StoppedParse(e);
        }
    }

    private void enter(byte kind, DocWalk.Level level, String name, Control control) {
        if (depth == kinds.length) {
            int size = depth * 2;
            kinds = Arrays.copyOf(kinds, size);
            levels = Arrays.copyOf(levels, size);
            names = Arrays.copyOf(names, size);
            controls = Arrays.copyOf(controls, size);
        }
        kinds[depth] = kind;
        levels[depth] = level;
        names[depth] = name;
        controls[depth] = control;
        depth++;
    }

    /** As {@link DocWalk} logs it: once per element name and place in a part. */
    private void unknown(String qName) {
        if (!log.isLoggable(java.util.logging.Level.WARNING)) {
            return;
        }
        StringBuilder path = new StringBuilder();
        for (int i = 0; i < depth; i++) {
            if (kinds[i] != PROPERTIES) {
                path.append(path.length() == 0 ? "" : "/").append(names[i]);
            }
        }
        if (warned.add(qName + " " + path)) {
            log.warning("Unknown element " + qName + " in stack " + path);
        }
    }
}
