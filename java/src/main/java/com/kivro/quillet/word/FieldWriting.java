package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.List;
import org.w3c.dom.Element;

/**
 * Writes a text to every content control with the tag. Controls inside other controls are not
 * reached: the walk does not enter a control's content. A bound control gets the value in its
 * custom XML data (Word shows it when it opens the file); any other control gets it in its target
 * run: the first run of a run-form or cell-form control, the last run of a block-form one.
 */
public final class FieldWriting implements DocWalk.Visitor {
    private final String name;
    private final String text;
    private final Bindings bindings;
    private FieldPart part;
    private int written;

    private FieldWriting(String name, String text, Bindings bindings) {
        this.name = name;
        this.text = text;
        this.bindings = bindings;
    }

    public static void write(List<FieldPart> parts, Bindings bindings, String name, String text)
            throws FeedbackException {
        FieldWriting writing = new FieldWriting(name, text, bindings);
        DocWalk walk = new DocWalk(writing);
        for (FieldPart part : parts) {
            writing.part = part;
            walk.part(part.document().getDocumentElement());
        }
        if (writing.written == 0) {
            throw new FeedbackException("Unknown tag: " + name);
        }
    }

    @Override
    public boolean control(ContentControl control) throws FeedbackException {
        if (name.equals(control.tag())) {
            write(control);
            written++;
            part.markChanged();
        }
        return false;
    }

    private void write(ContentControl control) throws FeedbackException {
        DataBinding binding = control.binding();
        if (binding != null) {
            if (!bindings.set(binding, text)) {
                throw new FeedbackException("Unable to set tag: " + name);
            }
            return;
        }
        Element run;
        switch (control.form()) {
            case RUN:
                run = ControlRuns.firstDirect(control);
                break;
            case CELL:
                run = ControlRuns.first(control);
                break;
            default:
                run = ControlRuns.last(control);
        }
        if (run == null) {
            throw new FeedbackException("Missing dataBinding and ctr element for " + control.describe());
        }
        Element t = WordXml.child(run, "t");
        if (t == null) {
            t = WordXml.create(run, "t");
            run.appendChild(t);
        }
        WordXml.setText(t, text);
    }
}
