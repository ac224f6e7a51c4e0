package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import java.util.List;
import java.util.logging.Logger;
import javax.xml.xpath.XPathExpressionException;
import org.w3c.dom.Element;

/**
 * The plain text of the field parts: a line feed before every paragraph, the text of text
 * elements, a tab for every tab, the character of every symbol, and a bound control's value in
 * place of its content.
 */
public final class PlainText implements DocWalk.Visitor {
    private static final Logger log = Logger.getLogger(PlainText.class.getName());

    private final Bindings bindings;
    private final StringBuilder text = new StringBuilder();

    private PlainText(Bindings bindings) {
        this.bindings = bindings;
    }

    public static String of(List<FieldPart> parts, Bindings bindings) throws FeedbackException {
        PlainText plain = new PlainText(bindings);
        for (FieldPart part : parts) {
            if (plain.text.length() > 0) {
                plain.text.append('\n');
            }
            new DocWalk(plain).part(part.document().getDocumentElement());
        }
        return plain.text.toString();
    }

    /**
     * A bound control gives its bound value in place of its content; one whose binding does not
     * resolve (its data is missing, or the expression fails) gives its content.
     */
    @Override
    public boolean control(ContentControl control) {
        DataBinding binding = control.binding();
        if (binding == null) {
            return true;
        }
        CustomDataItem item = bindings.item(binding);
        if (item == null) {
            log.severe("Unable to locate custom data with itemId " + binding.storeItemId());
            return true;
        }
        try {
            String value = item.valueOf(binding);
            if (control.form() != ControlForm.RUN) {
                text.append('\n'); // where the content's first paragraph would start
            }
            text.append(value);
            return false;
        } catch (XPathExpressionException e) {
            log.severe("Couldn't evaluate XPathExpression for binding: " + Bindings.reason(e));
            return true;
        }
    }

    @Override
    public void paragraph(Element p) {
        text.append('\n');
    }

    @Override
    public void text(Element t) {
        text.append(t.getTextContent());
    }

    @Override
    public void tab(Element tab) {
        text.append('\t');
    }

    /** The symbol's character code is four hexadecimal digits, high byte first. */
    @Override
    public void symbol(Element sym) {
        String code = WordXml.attribute(sym, "char");
        if (code == null) {
            return;
        }
        try {
            text.append((char) (Integer.parseInt(code.trim(), 16) & 0xFFFF));
        } catch (NumberFormatException e) {
            log.warning("Symbol with an unreadable character code: " + code);
        }
    }
}
