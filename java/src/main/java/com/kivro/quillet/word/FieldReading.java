package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.List;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Reads the value of the first content control with the tag, inner controls included; controls
 * that only group others are no fields. A bound control gives its bound value; otherwise its
 * content is read as a walk meets it: each run gives its text (tabs and line breaks as such), a run
 * without text the control's alias, else its tag, and paragraphs are joined with line feeds. A
 * cell or row control is read in its first cell, where a write puts the value.
 */
public final class FieldReading implements DocWalk.Visitor {
    private final String name;
    private final Bindings bindings;
    private DocWalk walk;
    private String value;

    private FieldReading(String name, Bindings bindings) {
        this.name = name;
        this.bindings = bindings;
    }

    /** The value, or null when no control has the tag. */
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
        if (!name.equals(control.tag()) || control.isGroup()) {
            return true;
        }
        value = read(control);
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
        return shown(control);
    }

    /** What the control's content shows; for a cell or row control, what its first cell shows. */
    static String shown(ContentControl control) throws FeedbackException {
        StringBuilder collected = new StringBuilder();
        boolean[] paragraphMet = {false};
        DocWalk walk = new DocWalk(new DocWalk.Visitor() {
            @Override
            public void paragraph(Element p) {
                if (paragraphMet[0]) {
                    collected.append('\n');
                }
                paragraphMet[0] = true;
            }

            @Override
            public void run(Element r) {
                collected.append(runValue(control, r));
            }
        });
        Element cell = ControlContent.cell(control);
        if (cell != null) {
            walk.block(cell);
        } else {
            walk.content(control);
        }
        return collected.toString();
    }

    /** The run's text, else the alias, else the tag, else nothing. */
    private static String runValue(ContentControl control, Element run) {
        String text = runText(run);
        if (text != null) {
            return text;
        }
        String alias = control.alias();
        return alias != null ? alias : control.tag() != null ? control.tag() : "";
    }

    /** Text elements, tabs and line breaks of the run in their order; null when it has none. */
    static String runText(Element run) {
        StringBuilder text = null;
        for (Node n = run.getFirstChild(); n != null; n = n.getNextSibling()) {
            String piece = WordXml.isWord(n, "t") ? n.getTextContent()
                    : WordXml.isWord(n, "tab") ? "\t"
                    : WordXml.isWord(n, "br") || WordXml.isWord(n, "cr") ? "\n" : null;
            if (piece != null) {
                text = text == null ? new StringBuilder(piece) : text.append(piece);
            }
        }
        return text == null ? null : text.toString();
    }
}
