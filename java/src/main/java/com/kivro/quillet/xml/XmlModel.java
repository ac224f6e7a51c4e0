package com.kivro.quillet.xml;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentInput;
import com.kivro.quillet.NotSupportedForKind;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.extract.IndexReader;
import com.kivro.quillet.pkg.SafeXml;
import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Reader;
import java.io.StringReader;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import javax.xml.transform.TransformerException;
import javax.xml.xpath.XPath;
import javax.xml.xpath.XPathConstants;
import javax.xml.xpath.XPathExpressionException;
import javax.xml.xpath.XPathFactory;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;
import org.w3c.dom.NodeList;
import org.xml.sax.SAXException;

/**
 * An XML document whose fields are XPath expressions. The whole input is parsed into a tree
 * (no validation, no namespaces, nothing external fetched); writes change the tree, saving
 * serialises it.
 */
public class XmlModel implements QuilletModel {
    static final String DEFAULT_NAME = "document.xml";

    private Document document;
    private String name = DEFAULT_NAME;

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        name = DocumentInput.name(input, DEFAULT_NAME);
        try (InputStream stream = DocumentInput.stream(input, name)) {
            document = SafeXml.parse(stream, false);
        } catch (SAXException e) {
            throw new UnreadableDocumentException("The file " + name + " " + SafeXml.problem(e), e);
        }
    }

    @Override
    public List<String> getFieldList() {
        return Collections.emptyList();
    }

    /**
     * One node gives its last child's value; several give one entry each (white-space text nodes
     * left out): a node's own value, or for an element its children's texts joined by line feeds.
     * An element without children, and no node at all, give no value; a selected text or comment
     * node gives its own text.
     */
    @Override
    public Object readValue(String expression) throws FeedbackException {
        NodeList nodes = (NodeList) evaluate(expression, XPathConstants.NODESET);
        if (nodes.getLength() == 0) {
            return null;
        }
        if (nodes.getLength() == 1) {
            // A text, comment or attribute node without children is its own value.
            Node node = nodes.item(0);
            Node last = node.getLastChild();
            return last != null ? last.getNodeValue() : node instanceof Element ? null : node.getNodeValue();
        }
        List<String> values = new ArrayList<>();
        for (int i = 0; i < nodes.getLength(); i++) {
            Node node = nodes.item(i);
            if (node.getNodeType() == Node.TEXT_NODE && node.getNodeValue().isBlank()) {
                continue;
            }
            values.add(node instanceof Element ? childTexts(node) : node.getNodeValue());
        }
        return values;
    }

    private static String childTexts(Node element) {
        List<String> texts = new ArrayList<>();
        NodeList children = element.getChildNodes();
        for (int i = 0; i < children.getLength(); i++) {
            texts.add(children.item(i).getTextContent());
        }
        return String.join("\n", texts);
    }

    /**
     * The node's last child takes the value's text. A node with no child at all (an empty
     * element or attribute) takes the text as its content, so the write is never lost.
     */
    @Override
    public void writeValue(String expression, Object value) throws FeedbackException {
        Node node = (Node) evaluate(expression, XPathConstants.NODE);
        if (node == null) {
            throw new FeedbackException("Could not write to non-existent XML node: " + expression);
        }
        String text = value == null ? "" : value instanceof BigDecimal ? ((BigDecimal) value).toPlainString()
                : value.toString();
        Node last = node.getLastChild();
        (last == null ? node : last).setTextContent(text);
    }

    private Object evaluate(String expression, javax.xml.namespace.QName type) throws FeedbackException {
        XPath xpath = XPathFactory.newInstance().newXPath();
        try {
            return xpath.evaluate(expression, document, type);
        } catch (XPathExpressionException | RuntimeException e) {
            throw new FeedbackException("Error evaluating XPath Expression: " + expression, e);
        }
    }

    @Override
    public void writeToOutput(OutputStream out) throws FeedbackException {
        try {
            SafeXml.write(document, out);
        } catch (TransformerException e) {
            throw new FeedbackException("Unable to write " + name, e);
        }
    }

    @Override
    public void replaceText(String searchText, String replaceText) throws FeedbackException {
        throw NotSupportedForKind.operation("Replacing text", name, false);
    }

    @Override
    public String getFilename() {
        return name;
    }

    /** The serialised document without its XML declaration. */
    @Override
    public Reader getText() throws FeedbackException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        writeToOutput(out);
        String xml = out.toString(StandardCharsets.UTF_8);
        int start = xml.indexOf('<', 2);
        return new StringReader(start < 0 ? "" : xml.substring(start));
    }

    @Override
    public Reader getIndex() {
        return new IndexReader(new StringReader(XmlNodeText.topLevel(document)));
    }

    @Override
    public void close() {
        document = null;
    }

    @Override
    public String toString() {
        return "XmlModel{" + name + "}";
    }
}
