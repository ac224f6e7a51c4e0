package com.kivro.quillet.workbook;

import com.kivro.quillet.pkg.SafeXml;
import java.io.IOException;
import java.io.OutputStream;
import java.util.HashMap;
import java.util.Map;
import org.w3c.dom.Attr;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.NamedNodeMap;
import org.w3c.dom.Node;

/**
 * Writes a tree as UTF-8 straight to a stream, the way the parsed part had it: elements and
 * attributes in their order, namespace declarations where the tree has them and where a node
 * made here needs one, text escaped only where XML requires it. One element may be handed to a
 * writer of its own ({@link Hook}), so a sheet streams rows that never became a tree; raw bytes
 * go out through {@link #raw}.
 */
final class XmlPartWriter {
    private static final String XMLNS = "http://www.w3.org/2000/xmlns/";
    private static final String XML = "http://www.w3.org/XML/1998/namespace";

    /** Writes the content of one element in place of its children. */
    interface Hook {
        void content(XmlPartWriter writer) throws IOException;
    }

    /** Namespace bindings in scope: prefix ("" for the default) to namespace, inner levels first. */
    private static final class Scope {
        final Scope outer;
        /** The element's own prefix and namespace, once known to be bound. */
        String prefix;
        String namespace;
        /** Made on the first declaration: most elements declare nothing. */
        Map<String, String> bound;

        Scope(Scope outer) {
            this.outer = outer;
        }

        void bind(String prefix, String namespace) {
            if (bound == null) {
                bound = new HashMap<>(4);
            }
            bound.put(prefix, namespace);
        }

        String lookup(String prefix) {
            for (Scope s = this; s != null; s = s.outer) {
                String ns = s.bound == null ? null : s.bound.get(prefix);
                if (ns != null) {
                    return ns;
                }
            }
            return prefix.equals("xml") ? XML : prefix.isEmpty() ? "" : null;
        }
    }

    private final OutputStream out;
    private final byte[] buffer = new byte[1 << 16];
    private int used;
    private long flushed;
    private Element hooked;
    private Hook hook;
    private Scope scope = new Scope(null);
    /** Names as UTF-8, as a part repeats a few names many times. */
    private final Map<String, byte[]> names = new HashMap<>();

    XmlPartWriter(OutputStream out) {
        this.out = out;
    }

    /** Writes the content of this element through the hook instead of its children. */
    XmlPartWriter hook(Element element, Hook contentWriter) {
        this.hooked = element;
        this.hook = contentWriter;
        return this;
    }

    /** Writes the declaration (keeping the parsed part's standalone value, or its lack of one) and the tree. */
    void document(Document doc) throws IOException {
        String standalone = SafeXml.declaredStandalone(doc);
        ascii("<?xml version=\"1.0\" encoding=\"UTF-8\"");
        if (!standalone.isEmpty()) {
            ascii(" standalone=\"" + standalone + "\"");
        }
        ascii("?>");
        for (Node n = doc.getFirstChild(); n != null; n = n.getNextSibling()) {
            node(n);
        }
        flush();
    }

    /** Writes a node and what it holds. */
    void node(Node node) throws IOException {
        switch (node.getNodeType()) {
            case Node.ELEMENT_NODE:
                element((Element) node);
                break;
            case Node.TEXT_NODE:
                text(node.getNodeValue(), false);
                break;
            case Node.CDATA_SECTION_NODE:
                ascii("<![CDATA[");
                chars(node.getNodeValue());
                ascii("]]>");
                break;
            case Node.COMMENT_NODE:
                ascii("<!--");
                chars(node.getNodeValue());
                ascii("-->");
                break;
            case Node.PROCESSING_INSTRUCTION_NODE:
                ascii("<?");
                chars(node.getNodeName());
                String data = node.getNodeValue();
                if (data != null && !data.isEmpty()) {
                    ascii(" ");
                    chars(data);
                }
                ascii("?>");
                break;
            case Node.ENTITY_REFERENCE_NODE:
                for (Node n = node.getFirstChild(); n != null; n = n.getNextSibling()) {
                    node(n);
                }
                break;
            default:
                break; // a document type is never written back
        }
    }

    private void element(Element e) throws IOException {
        scope = new Scope(scope);
        try {
            String name = e.getNodeName();
            put('<');
            name(name);
            NamedNodeMap attributes = e.getAttributes();
            int count = attributes.getLength();
            // Declarations first, as parsers report them: then the attributes, as the tree orders them.
            for (int i = 0; i < count; i++) {
                Attr a = (Attr) attributes.item(i);
                if (XMLNS.equals(a.getNamespaceURI())) {
                    String prefix = a.getPrefix() == null ? "" : a.getLocalName();
                    scope.bind(prefix, a.getValue());
                    attribute(a);
                }
            }
            String prefix = e.getPrefix();
            String namespace = e.getNamespaceURI();
            Scope outer = scope.outer;
            // Most elements share their parent's namespace and prefix, which the parent bound.
            if (scope.bound != null || outer.namespace == null || !outer.namespace.equals(namespace)
                    || !java.util.Objects.equals(outer.prefix, prefix)) {
                declareIfUnbound(prefix, namespace);
            }
            scope.prefix = prefix;
            scope.namespace = namespace == null ? "" : namespace;
            for (int i = 0; i < count; i++) {
                Attr a = (Attr) attributes.item(i);
                if (XMLNS.equals(a.getNamespaceURI())) {
                    continue;
                }
                if (a.getPrefix() != null) {
                    declareIfUnbound(a.getPrefix(), a.getNamespaceURI());
                }
                attribute(a);
            }
            if (e == hooked) {
                put('>');
                hook.content(this);
            } else if (e.getFirstChild() == null) {
                ascii("/>");
                return;
            } else {
                put('>');
                for (Node n = e.getFirstChild(); n != null; n = n.getNextSibling()) {
                    node(n);
                }
            }
            ascii("</");
            name(name);
            put('>');
        } finally {
            scope = scope.outer;
        }
    }

    private void attribute(Attr a) throws IOException {
        put(' ');
        name(a.getNodeName());
        ascii("=\"");
        text(a.getValue(), true);
        put('"');
    }

    /** A tree made in code carries no declaration for its namespace: one is written where needed. */
    private void declareIfUnbound(String prefix, String namespace) throws IOException {
        String key = prefix == null ? "" : prefix;
        String ns = namespace == null ? "" : namespace;
        if (ns.equals(scope.lookup(key))) {
            return;
        }
        scope.bind(key, ns);
        ascii(key.isEmpty() ? " xmlns=\"" : " xmlns:" + key + "=\"");
        text(ns, true);
        put('"');
    }

    /** Bytes copied as they are, such as a row of the parsed part that nothing touched. */
    void raw(byte[] bytes, int offset, int length) throws IOException {
        if (length > buffer.length - used) {
            flush();
            if (length > buffer.length) {
                out.write(bytes, offset, length);
                flushed += length;
                return;
            }
        }
        System.arraycopy(bytes, offset, buffer, used, length);
        used += length;
    }

    void flush() throws IOException {
        out.write(buffer, 0, used);
        flushed += used;
        used = 0;
    }

    /** How many bytes were written so far. */
    long position() {
        return flushed + used;
    }

    /** Text or an attribute value: markup characters, and in attributes line breaks and tabs, as references. */
    private void text(String s, boolean attribute) throws IOException {
        int length = s.length();
        int i = 0;
        // Plain ASCII needs no escaping: copied straight while it lasts and the buffer has room.
        if (length >= buffer.length - used && length < buffer.length) {
            flush();
        }
        if (length < buffer.length - used) {
            for (; i < length; i++) {
                char c = s.charAt(i);
                if (c < 0x20 || c >= 0x7F || c == '&' || c == '<' || c == '>' || c == '"') {
                    break;
                }
                buffer[used++] = (byte) c;
            }
        }
        for (; i < length; i++) {
            char c = s.charAt(i);
            switch (c) {
                case '&':
                    ascii("&amp;");
                    break;
                case '<':
                    ascii("&lt;");
                    break;
                case '>':
                    ascii("&gt;");
                    break;
                case '"':
                    if (attribute) {
                        ascii("&quot;");
                    } else {
                        put('"');
                    }
                    break;
                case '\r':
                    ascii("&#13;");
                    break;
                case '\n':
                case '\t':
                    if (attribute) {
                        ascii(c == '\n' ? "&#10;" : "&#9;");
                    } else {
                        put(c);
                    }
                    break;
                default:
                    if (c < 0x20) {
                        ascii("&#" + (int) c + ";");
                    } else {
                        i = character(s, i);
                    }
                    break;
            }
        }
    }

    private void name(String name) throws IOException {
        byte[] bytes = names.get(name);
        if (bytes == null) {
            bytes = name.getBytes(java.nio.charset.StandardCharsets.UTF_8);
            names.put(name, bytes);
        }
        raw(bytes, 0, bytes.length);
    }

    private void chars(String s) throws IOException {
        for (int i = 0; i < s.length(); i++) {
            i = character(s, i);
        }
    }

    /** Writes the character at i as UTF-8; returns the index of its last char (a pair takes two). */
    private int character(String s, int i) throws IOException {
        char c = s.charAt(i);
        if (c < 0x80) {
            put(c);
            return i;
        }
        if (used > buffer.length - 4) {
            flush();
        }
        int cp = c;
        int last = i;
        if (Character.isHighSurrogate(c) && i + 1 < s.length() && Character.isLowSurrogate(s.charAt(i + 1))) {
            cp = Character.toCodePoint(c, s.charAt(i + 1));
            last = i + 1;
        } else if (Character.isSurrogate(c)) {
            cp = '?'; // half a pair cannot be written in any encoding
        }
        if (cp < 0x80) {
            buffer[used++] = (byte) cp;
        } else if (cp < 0x800) {
            buffer[used++] = (byte) (0xC0 | cp >> 6);
            buffer[used++] = (byte) (0x80 | cp & 0x3F);
        } else if (cp < 0x10000) {
            buffer[used++] = (byte) (0xE0 | cp >> 12);
            buffer[used++] = (byte) (0x80 | cp >> 6 & 0x3F);
            buffer[used++] = (byte) (0x80 | cp & 0x3F);
        } else {
            buffer[used++] = (byte) (0xF0 | cp >> 18);
            buffer[used++] = (byte) (0x80 | cp >> 12 & 0x3F);
            buffer[used++] = (byte) (0x80 | cp >> 6 & 0x3F);
            buffer[used++] = (byte) (0x80 | cp & 0x3F);
        }
        return last;
    }

    private void ascii(String s) throws IOException {
        for (int i = 0; i < s.length(); i++) {
            put(s.charAt(i));
        }
    }

    private void put(char c) throws IOException {
        if (used == buffer.length) {
            flush();
        }
        buffer[used++] = (byte) c;
    }
}
