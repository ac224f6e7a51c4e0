package com.kivro.quillet.word;

import com.kivro.quillet.pkg.SafeXml;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import javax.xml.XMLConstants;
import javax.xml.namespace.NamespaceContext;
import javax.xml.transform.TransformerException;
import javax.xml.xpath.XPath;
import javax.xml.xpath.XPathConstants;
import javax.xml.xpath.XPathExpression;
import javax.xml.xpath.XPathExpressionException;
import javax.xml.xpath.XPathFactory;
import javax.xml.xpath.XPathFactoryConfigurationException;
import org.w3c.dom.Attr;
import org.w3c.dom.Document;
import org.w3c.dom.Node;
import org.w3c.dom.NodeList;

/**
 * One custom XML data item of the package ("customXml/itemN.xml" with its "itemPropsN.xml"), the
 * data controls are bound to.
 *
 * <p>The data is held twice, read from the same bytes: plainly (no namespace processing), where
 * binding expressions without prefixes are evaluated, and namespace-aware, where expressions
 * with prefixes are evaluated with the control's own prefix mappings (Word binds controls of
 * namespaced data that way). Both trees have the same shape, and a value set in one is set at
 * the same place in the other.
 */
public final class CustomDataItem {
    private final int number;
    private final String storeItemId;
    private final Path dataFile;
    private final Document plain;
    private final Document namespaced;
    private boolean changed;
    private XPathFactory xpaths;

    public CustomDataItem(int number, String storeItemId, Path dataFile, Document plain, Document namespaced) {
        this.number = number;
        this.storeItemId = storeItemId;
        this.dataFile = dataFile;
        this.plain = plain;
        this.namespaced = namespaced;
    }

    public int number() {
        return number;
    }

    public String storeItemId() {
        return storeItemId;
    }

    public boolean isChanged() {
        return changed;
    }

    /** The binding's expression evaluated as a string. */
    public String valueOf(DataBinding binding) throws XPathExpressionException {
        Target target = compile(binding);
        return (String) target.expression.evaluate(target.document, XPathConstants.STRING);
    }

    /**
     * Sets the text of the node the binding selects and returns that node (as a node of the tree
     * read without namespaces, where every binding to it meets). Returns null when the expression
     * selects no node; fails when it selects an element holding other elements, which holds no
     * value of its own to set.
     */
    public Node set(DataBinding binding, String text) throws XPathExpressionException {
        Target target = compile(binding);
        Node node = (Node) target.expression.evaluate(target.document, XPathConstants.NODE);
        if (node == null) {
            return null;
        }
        if (holdsElements(node)) {
            throw new XPathExpressionException("the node " + binding.xpath() + " holds elements, not a value");
        }
        Document other = target.document == plain ? namespaced : plain;
        Node twin = other == null ? null : locate(other, pathOf(node));
        node.setTextContent(text);
        if (twin != null) {
            twin.setTextContent(text);
        }
        changed = true;
        return target.document == plain ? node : twin;
    }

    /** The node the binding selects, as a node of the tree read without namespaces; null when none. */
    public Node nodeOf(DataBinding binding) throws XPathExpressionException {
        Target target = compile(binding);
        Node node = (Node) target.expression.evaluate(target.document, XPathConstants.NODE);
        return node == null || target.document == plain ? node : locate(plain, pathOf(node));
    }

    private static boolean holdsElements(Node node) {
        for (Node n = node.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (n.getNodeType() == Node.ELEMENT_NODE) {
                return true;
            }
        }
        return false;
    }

    /** Writes the data back to its file when a value was set in it. */
    public void writeBack() throws IOException, TransformerException {
        if (!changed) {
            return;
        }
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        SafeXml.write(plain, bytes);
        Files.write(dataFile, bytes.toByteArray());
        changed = false;
    }

    private Target compile(DataBinding binding) throws XPathExpressionException {
        Prefixes prefixes = new Prefixes(binding.prefixes());
        if (xpaths == null) {
            xpaths = newXPathFactory();
        }
        XPath xpath = xpaths.newXPath();
        xpath.setNamespaceContext(prefixes);
        XPathExpression expression = xpath.compile(binding.xpath());
        if (!prefixes.used) {
            return new Target(expression, plain);
        }
        if (namespaced == null) {
            throw new XPathExpressionException("the custom XML data " + dataFile.getFileName()
                    + " cannot be read with namespaces");
        }
        return new Target(expression, namespaced);
    }

    /** Child positions from the document down to the node; an attribute ends with its name. */
    private static List<Object> pathOf(Node node) {
        List<Object> path = new ArrayList<>();
        Node current = node;
        if (node instanceof Attr) {
            path.add(node.getNodeName());
            current = ((Attr) node).getOwnerElement();
        }
        while (current != null && current.getParentNode() != null) {
            int index = 0;
            for (Node s = current.getPreviousSibling(); s != null; s = s.getPreviousSibling()) {
                index++;
            }
            path.add(0, index);
            current = current.getParentNode();
        }
        return path;
    }

    private static Node locate(Document document, List<Object> path) {
        Node current = document;
        for (Object step : path) {
            if (current == null) {
                return null;
            }
            if (step instanceof String) {
                return current.getAttributes() == null ? null : current.getAttributes().getNamedItem((String) step);
            }
            NodeList children = current.getChildNodes();
            int index = (Integer) step;
            current = index < children.getLength() ? children.item(index) : null;
        }
        return current;
    }

    private static XPathFactory newXPathFactory() {
        XPathFactory factory = XPathFactory.newInstance();
        try {
            factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        } catch (XPathFactoryConfigurationException e) {
            throw new IllegalStateException("XPath cannot be configured safely", e);
        }
        return factory;
    }

    private static final class Target {
        final XPathExpression expression;
        final Document document;

        Target(XPathExpression expression, Document document) {
            this.expression = expression;
            this.document = document;
        }
    }

    /** The control's mappings; records whether the expression asked for any prefix. */
    private static final class Prefixes implements NamespaceContext {
        private final Map<String, String> map;
        boolean used;

        Prefixes(Map<String, String> map) {
            this.map = map;
        }

        @Override
        public String getNamespaceURI(String prefix) {
            if (prefix == null || prefix.isEmpty()) {
                return XMLConstants.NULL_NS_URI;
            }
            used = true;
            return map.get(prefix);
        }

        @Override
        public String getPrefix(String namespaceURI) {
            return null;
        }

        @Override
        public Iterator<String> getPrefixes(String namespaceURI) {
            return java.util.Collections.emptyIterator();
        }
    }
}
