package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.ArrayList;
import java.util.List;
import org.w3c.dom.Node;

/**
 * Writes a text to every content control with the tag, inner controls included; controls that
 * only group others are no fields. Afterwards each such control shows exactly the text (see
 * {@link ControlContent}). A bound control also gets the text in its custom XML data, and so does
 * every other control bound to the same node, so no program shows the old value anywhere.
 */
public final class FieldWriting implements DocWalk.Visitor {
    private final String name;
    private final String text;
    private final Bindings bindings;
    private final List<Node> boundNodes = new ArrayList<>();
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
        if (!writing.boundNodes.isEmpty()) {
            writing.showInControlsBoundToTheSameNodes(parts);
        }
    }

    @Override
    public boolean control(ContentControl control) throws FeedbackException {
        if (!name.equals(control.tag()) || control.isGroup()) {
            return true;
        }
        DataBinding binding = control.binding();
        if (binding != null) {
            Node node = bindings.set(binding, text);
            if (node == null) {
                throw new FeedbackException("Unable to set tag: " + name);
            }
            boundNodes.add(node);
        }
        ControlContent.replace(control, text);
        written++;
        part.markChanged();
        return false;
    }

    private void showInControlsBoundToTheSameNodes(List<FieldPart> parts) throws FeedbackException {
        for (FieldPart p : parts) {
            new DocWalk(new DocWalk.Visitor() {
                @Override
                public boolean control(ContentControl control) {
                    DataBinding binding = control.binding();
                    if (binding == null || name.equals(control.tag())) {
                        return true;
                    }
                    Node node = bindings.nodeOrNull(binding);
                    if (node == null || !boundNodes.contains(node)) {
                        return true;
                    }
                    ControlContent.replace(control, text);
                    p.markChanged();
                    return false;
                }
            }).part(p.document().getDocumentElement());
        }
    }
}
