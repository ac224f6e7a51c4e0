package com.kivro.quillet.pkg;

import java.io.BufferedInputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import javax.xml.XMLConstants;
import javax.xml.parsers.DocumentBuilder;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.parsers.SAXParser;
import javax.xml.parsers.SAXParserFactory;
import javax.xml.transform.OutputKeys;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerException;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.dom.DOMSource;
import javax.xml.transform.stream.StreamResult;
import org.w3c.dom.Document;
import org.w3c.dom.Node;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;

/**
 * Every XML parse of a document, an archive part or a user's text goes through here. External
 * entities and external DTDs are never fetched (a DOCTYPE naming a local file must not pull that
 * file into a result), and the JDK's limits on entity expansion stay on, so a billion-laughs
 * document fails with the parser's message instead of filling the heap.
 */
public final class SafeXml {
    /** What a parsed document's declaration said: "yes", "no", or "" for no standalone value. */
    private static final String STANDALONE_KEY = "com.kivro.quillet.pkg.standalone";

    private SafeXml() {
    }

    /** Sets a parser factory's feature; both factory kinds have this shape. */
    @FunctionalInterface
    private interface FeatureSetter {
        void set(String feature, boolean value) throws ParserConfigurationException, SAXException;
    }

    /** Secure processing on; external entities and external DTDs never loaded. */
    private static void refuseExternals(FeatureSetter factory) throws ParserConfigurationException, SAXException {
        factory.set(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        factory.set("http://xml.org/sax/features/external-general-entities", false);
        factory.set("http://xml.org/sax/features/external-parameter-entities", false);
        factory.set("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
    }

    public static DocumentBuilder newBuilder(boolean namespaceAware) {
        DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
        factory.setNamespaceAware(namespaceAware);
        factory.setValidating(false);
        factory.setXIncludeAware(false);
        try {
            refuseExternals(factory::setFeature);
            factory.setAttribute(XMLConstants.ACCESS_EXTERNAL_DTD, "");
            factory.setAttribute(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
            DocumentBuilder builder = factory.newDocumentBuilder();
            // Anything that still asks for an external resource gets nothing.
            builder.setEntityResolver((publicId, systemId) -> new InputSource(new java.io.StringReader("")));
            builder.setErrorHandler(null);
            return builder;
        } catch (ParserConfigurationException | SAXException e) {
            throw new IllegalStateException("The XML parser cannot be configured safely", e);
        }
    }

    /**
     * What is wrong with XML that failed to parse, in the user's terms, to follow "The part ... of
     * ...": the JDK's limits on entity expansion and nesting (their messages carry a JAXP code)
     * guard against files built to exhaust memory; anything else is damaged XML.
     */
    public static String problem(SAXException e) {
        String message = String.valueOf(e.getMessage());
        return message.contains("JAXP000")
                ? "has more entity expansions or nesting than the XML reader allows (a guard against files"
                        + " built to exhaust memory)"
                : "is not well-formed XML";
    }

    public static Document parse(InputStream in, boolean namespaceAware) throws SAXException, IOException {
        BufferedInputStream buffered = new BufferedInputStream(in);
        buffered.mark(XmlDeclaration.HEAD_BYTES);
        String standalone = XmlDeclaration.standalone(buffered.readNBytes(XmlDeclaration.HEAD_BYTES));
        buffered.reset();
        return remembered(newBuilder(namespaceAware).parse(buffered), standalone);
    }

    public static Document parse(File file, boolean namespaceAware) throws SAXException, IOException {
        String standalone;
        try (InputStream head = new FileInputStream(file)) {
            standalone = XmlDeclaration.standalone(head.readNBytes(XmlDeclaration.HEAD_BYTES));
        }
        return remembered(newBuilder(namespaceAware).parse(file), standalone);
    }

    /**
     * The standalone value a tree is to be written with: "yes" or "no" as its part declared, ""
     * for a declaration without one (or none), "yes" for a tree made in code.
     */
    public static String declaredStandalone(Document document) {
        Object declared = document.getUserData(STANDALONE_KEY);
        return declared instanceof String ? (String) declared : "yes";
    }

    /** The parser keeps no trace of "no" or of no value at all; the tree carries what was read. */
    private static Document remembered(Document document, String standalone) {
        document.setUserData(STANDALONE_KEY, standalone, null);
        return document;
    }

    /**
     * An event-driven parser with the same safety: no external entities or DTDs, entity
     * expansion limits on, no validation.
     */
    public static SAXParser newSaxParser(boolean namespaceAware) {
        SAXParserFactory factory = SAXParserFactory.newInstance();
        factory.setNamespaceAware(namespaceAware);
        factory.setValidating(false);
        factory.setXIncludeAware(false);
        try {
            refuseExternals(factory::setFeature);
            SAXParser parser = factory.newSAXParser();
            parser.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "");
            parser.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
            return parser;
        } catch (ParserConfigurationException | SAXException e) {
            throw new IllegalStateException("The XML parser cannot be configured safely", e);
        }
    }

    /** A serialiser that fetches nothing either. */
    public static Transformer newTransformer() {
        try {
            TransformerFactory factory = TransformerFactory.newInstance();
            factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
            factory.setAttribute(XMLConstants.ACCESS_EXTERNAL_DTD, "");
            factory.setAttribute(XMLConstants.ACCESS_EXTERNAL_STYLESHEET, "");
            return factory.newTransformer();
        } catch (javax.xml.transform.TransformerConfigurationException e) {
            throw new IllegalStateException("The XML serialiser cannot be configured safely", e);
        }
    }

    /**
     * Writes a tree as UTF-8 (one read as UTF-16 stays UTF-16) with an XML declaration. A parsed
     * document's declaration keeps its standalone value, or its lack of one; a tree made here
     * declares standalone="yes", as Office parts do.
     */
    public static void write(Node node, OutputStream out) throws TransformerException {
        Transformer transformer = newTransformer();
        transformer.setOutputProperty(OutputKeys.ENCODING, "UTF-8");
        if (!(node instanceof Document)) {
            transformer.transform(new DOMSource(node), new StreamResult(out));
            return;
        }
        Document document = (Document) node;
        Object declared = document.getUserData(STANDALONE_KEY);
        String standalone = declared instanceof String ? (String) declared : "yes";
        // The serialiser writes standalone="no" for a tree not marked standalone, and leaves the
        // value out for one that is unless the output asks for "yes".
        boolean marked = document.getXmlStandalone();
        document.setXmlStandalone(!"no".equals(standalone));
        if ("yes".equals(standalone)) {
            transformer.setOutputProperty(OutputKeys.STANDALONE, "yes");
        }
        try {
            transformer.transform(new DOMSource(document), new StreamResult(out));
        } finally {
            document.setXmlStandalone(marked);
        }
    }
}
