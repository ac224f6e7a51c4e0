package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.List;
import java.util.logging.Logger;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Reads the value of the first content control with a tag that resolves to one. A bound control
 * gives its bound value; otherwise each run of its content gives the text of its first text
 * element, else the control's alias, else its tag. Run-form controls join their runs' values, a
 * cell-form control gives its first run's, a block-form control joins its paragraphs with line
 * feeds.
 */
public final class FieldReading implements DocWalk.Visitor {
    private static final Logger log = Logger.getLogger(FieldReading.class.getName());

    private final String name;
    private final Bindings bindings;
    private DocWalk walk;
    private String value;

    private FieldReading(String name, Bindings bindings) {
        this.name = name;
        this.bindings = bindings;
    }

    /** The value, or null when no control gives one. */
    public static String read(List<FieldPart> parts, Bindings bindings, String name) throws FeedbackException {
        FieldReading reading = new FieldReading(name, bindings);
        reading.walk = new DocWalk(reading);
        for (FieldPart part : parts) {
            reading.walk.part(part.document().getDocumentElement());
            if (reading.walk.isStopped()) {
                break;
            }
        }
        return reading.value;
    }

    @Override
    public boolean control(ContentControl control) throws FeedbackException {
        if (value != null) {
            return false;
        }
        if (!name.equals(control.tag())) {
            return true;
        }
        String read = read(control);
        if (read == null) {
            return true;
        }
        value = read;
        walk.stop();
        return false;
    }

    private String read(ContentControl control) throws FeedbackException {
        // A bound control reads its bound value once, however many runs show it.
        DataBinding binding = control.binding();
        if (binding != null) {
            String bound = bindings.valueOrNull(binding);
            if (bound != null) {
                return bound;
            }
        }
        switch (control.form()) {
            case RUN:
                return runs(control);
            case CELL:
                Element first = ControlRuns.first(control);
                return first == null ? null : runValue(control, first);
            default:
                return blocks(control);
        }
    }

    private static String runs(ContentControl control) {
        if (control.content() == null) {
            return null;
        }
        StringBuilder joined = null;
        for (Node n = control.content().getFirstChild(); n != null; n = n.getNextSibling()) {
            if (WordXml.isWord(n, "r")) {
                String v = runValue(control, (Element) n);
                if (v != null) {
                    joined = joined == null ? new StringBuilder(v) : joined.append(v);
                }
            }
        }
        return joined == null ? null : joined.toString();
    }

    private String blocks(ContentControl control) throws FeedbackException {
        StringBuilder collected = new StringBuilder();
        boolean[] resolved = {false};
        new DocWalk(new DocWalk.Visitor() {
            @Override
            public void paragraph(Element p) {
                if (collected.length() > 0) {
                    collected.append('\n');
                }
            }

            @Override
            public void run(Element r) {
                String v = runValue(control, r);
                if (v != null) {
                    collected.append(v);
                    resolved[0] = true;
                }
            }
        }).content(control);
        if (!resolved[0]) {
            log.warning("Cannot resolve readValue '" + name + "' for " + control);
            return null;
        }
        return collected.toString();
    }

    /** The text of the run's first text element, else the alias, else the tag; null when none. */
    private static String runValue(ContentControl control, Element run) {
        Element t = WordXml.child(run, "t");
        if (t != null) {
            return t.getTextContent();
        }
        String alias = control.alias();
        return alias != null ? alias : control.tag();
    }
}
