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
        String value = boundValue(bindings, control.binding());
        if (value == null) {
            return true;
        }
        appendBound(text, control.form(), value);
        return false;
    }

    /** The value a control with this binding shows, or null (logged) when it has none or it does not resolve. */
    static String boundValue(Bindings bindings, DataBinding binding) {
        if (binding == null) {
            return null;
        }
        CustomDataItem item = bindings.item(binding);
        if (item == null) {
            log.severe("Unable to locate custom data with itemId " + binding.storeItemId());
            return null;
        }
        try {
            return item.valueOf(binding);
        } catch (XPathExpressionException e) {
            log.severe("Couldn't evaluate XPathExpression for binding: " + Bindings.reason(e));
            return null;
        }
    }

    static void appendBound(StringBuilder text, ControlForm form, String value) {
        if (form != ControlForm.RUN) {
            text.append('\n'); // where the content's first paragraph would start
        }
        text.append(value);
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

    @Override
    public void symbol(Element sym) {
        appendSymbol(text, WordXml.attribute(sym, "char"));
    }

    /** The symbol's character code is four hexadecimal digits, high byte first. */
    static void appendSymbol(StringBuilder text, String code) {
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
