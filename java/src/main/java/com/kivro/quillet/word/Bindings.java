package com.kivro.quillet.word;

import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;
import javax.xml.xpath.XPathExpressionException;
import org.w3c.dom.Node;

/** Resolves controls' data bindings against the package's custom XML data items. */
public final class Bindings {
    private static final Logger log = Logger.getLogger(Bindings.class.getName());

    private final Map<String, CustomDataItem> items;

    public Bindings(Map<String, CustomDataItem> items) {
        this.items = items;
    }

    public CustomDataItem item(DataBinding binding) {
        return binding.storeItemId() == null ? null : items.get(binding.storeItemId());
    }

    /** The bound value, or null (logged) when the item is missing or the expression fails. */
    public String valueOrNull(DataBinding binding) {
        CustomDataItem item = item(binding);
        try {
            if (item == null) {
                throw new XPathExpressionException("no custom XML data with store item ID " + binding.storeItemId());
            }
            return item.valueOf(binding);
        } catch (XPathExpressionException e) {
            log.log(Level.SEVERE, "Unable to resolve dataBindingElement " + binding + ": " + reason(e));
            return null;
        }
    }

    /**
     * Sets the bound node and returns it; null (logged) when the item is missing, the expression
     * fails or selects no node that holds a value.
     */
    public Node set(DataBinding binding, String text) {
        CustomDataItem item = item(binding);
        if (item == null) {
            log.severe("Unable to resolve dataBindingElement " + binding + ": no custom XML data with store item ID "
                    + binding.storeItemId());
            return null;
        }
        try {
            Node node = item.set(binding, text);
            if (node == null) {
                log.severe("Unable to resolve dataBindingElement " + binding + ": it selects no node");
            }
            return node;
        } catch (XPathExpressionException e) {
            log.log(Level.SEVERE, "Unable to resolve dataBindingElement " + binding + ": " + reason(e));
            return null;
        }
    }

    /** The bound node, or null when the item is missing or the expression fails or selects none. */
    public Node nodeOrNull(DataBinding binding) {
        CustomDataItem item = item(binding);
        try {
            return item == null ? null : item.nodeOf(binding);
        } catch (XPathExpressionException e) {
            return null;
        }
    }

    static String reason(XPathExpressionException e) {
        Throwable t = e;
        while (t.getMessage() == null && t.getCause() != null) {
            t = t.getCause();
        }
        return String.valueOf(t.getMessage());
    }
}
