package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.List;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * Replaces a text in every text element of the field parts, inside controls, tables, headers and
 * footers too. A tab or line feed in the result becomes a tab or break element between new text
 * elements of the same run. Text that Word split over several elements is not found.
 */
public final class TextSubstitution implements DocWalk.Visitor {
    private final String search;
    private final String replacement;
    private FieldPart part;
    private int replaced;

    private TextSubstitution(String search, String replacement) {
        this.search = search;
        this.replacement = replacement;
    }

    public static void replace(List<FieldPart> parts, String search, String replacement) throws FeedbackException {
        TextSubstitution substitution = new TextSubstitution(search, replacement);
        if (!search.isEmpty()) {
            DocWalk walk = new DocWalk(substitution);
            for (FieldPart part : parts) {
                substitution.part = part;
                walk.part(part.document().getDocumentElement());
            }
        }
        if (substitution.replaced == 0) {
            throw new FeedbackException("No occurrences of '" + search + "' were found in the document.  Try using a"
                    + " shorter placeholder string, as longer strings with spaces and other characters may not be"
                    + " recognizable due to extra metadata.");
        }
    }

    @Override
    public void text(Element t) {
        String old = t.getTextContent();
        if (!old.contains(search)) {
            return;
        }
        String text = old.replace(search, replacement);
        // Split at the last tab or line feed until none is left; each piece goes right after
        // the element, so the pieces end up in their order.
        int cut;
        while ((cut = Math.max(text.lastIndexOf('\t'), text.lastIndexOf('\n'))) >= 0) {
            Element separator = WordXml.create(t, text.charAt(cut) == '\t' ? "tab" : "br");
            Element after = WordXml.create(t, "t");
            WordXml.setText(after, text.substring(cut + 1));
            Node parent = t.getParentNode();
            Node following = t.getNextSibling();
            parent.insertBefore(separator, following);
            parent.insertBefore(after, following);
            text = text.substring(0, cut);
        }
        WordXml.setText(t, text);
        replaced++;
        part.markChanged();
    }
}
