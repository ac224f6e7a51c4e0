package com.kivro.quillet.word;

import java.util.Arrays;
import java.util.HashMap;
import java.util.Map;
import javax.xml.XMLConstants;
import org.xml.sax.Attributes;
import org.xml.sax.SAXException;

/**
 * The namespace bindings in force while a parse without namespace processing streams by, and
 * the names of elements and attributes resolved by them. The parser's own namespace processing
 * costs about a third of the parse of a large part; a part binds its namespaces once, on its
 * root, so resolving here costs one look-up of a name already seen.
 *
 * <p>Markup a namespace-aware parse refuses is refused here too, with the reason: a prefix not
 * bound, a name with more than one colon or an empty side, a prefix bound to nothing, the
 * reserved prefixes and namespaces misused, and two attributes with the same expanded name.
 */
final class NamespaceScope {
    /** A name with its namespace ("" for none) and local part. */
    record Name(String uri, String localName) {
    }

    private static final String XMLNS = "xmlns";

    private final Map<String, String> bindings = new HashMap<>();
    /**
     * Names resolved since the bindings last changed, in slots by hash. The parser hands over
     * the same string for every occurrence of a name, so a look-up is mostly one comparison of
     * references.
     */
    private final String[] resolvedNames = new String[CACHE_SLOTS];
    private final Name[] resolved = new Name[CACHE_SLOTS];
    private static final int CACHE_SLOTS = 256;
    /** For each declaration in force, the prefix and what it was bound to before (null for nothing). */
    private String[] undoPrefixes = new String[16];
    private String[] undoUris = new String[16];
    private int undoLength;
    /** For each open element, the length of the undo log before its declarations. */
    private int[] marks = new int[64];
    private int depth;

    NamespaceScope() {
        bindings.put(XMLConstants.XML_NS_PREFIX, XMLConstants.XML_NS_URI);
    }

    /** Takes in an element's declarations; every element entered is left again by {@link #leave}. */
    void enter(Attributes attributes) throws SAXException {
        if (depth == marks.length) {
            marks = Arrays.copyOf(marks, depth * 2);
        }
        marks[depth++] = undoLength;
        for (int i = 0, n = attributes.getLength(); i < n; i++) {
            String qName = attributes.getQName(i);
            if (qName.startsWith(XMLNS) && (qName.length() == XMLNS.length() || qName.charAt(XMLNS.length()) == ':')) {
                declare(qName.length() == XMLNS.length() ? "" : qName.substring(XMLNS.length() + 1),
                        attributes.getValue(i), qName);
            }
        }
    }

    void leave() {
        int mark = marks[--depth];
        if (mark == undoLength) {
            return;
        }
        while (undoLength > mark) {
            undoLength--;
            if (undoUris[undoLength] == null) {
                bindings.remove(undoPrefixes[undoLength]);
            } else {
                bindings.put(undoPrefixes[undoLength], undoUris[undoLength]);
            }
        }
        forgetResolved();
    }

    private void declare(String prefix, String uri, String qName) throws SAXException {
        if (prefix.isEmpty() && qName.length() > XMLNS.length()) {
            throw refused("the declaration " + qName + " has no prefix");
        }
        if (prefix.indexOf(':') >= 0 || prefix.equals(XMLNS) || XMLConstants.XMLNS_ATTRIBUTE_NS_URI.equals(uri)) {
            throw refused("the declaration " + qName + " misuses a reserved prefix or namespace");
        }
        if (prefix.equals(XMLConstants.XML_NS_PREFIX) != XMLConstants.XML_NS_URI.equals(uri)) {
            throw refused("the declaration " + qName + " misuses a reserved prefix or namespace");
        }
        if (!prefix.isEmpty() && uri.isEmpty()) {
            throw refused("the prefix " + prefix + " is bound to no namespace");
        }
        if (undoLength == undoPrefixes.length) {
            undoPrefixes = Arrays.copyOf(undoPrefixes, undoLength * 2);
            undoUris = Arrays.copyOf(undoUris, undoLength * 2);
        }
        undoPrefixes[undoLength] = prefix;
        undoUris[undoLength] = bindings.put(prefix, uri);
        undoLength++;
        forgetResolved();
    }

    /** An element's name, resolved by the default namespace when it has no prefix. */
    Name element(String qName) throws SAXException {
        Name name = cached(qName);
        return name != null ? name : resolve(qName);
    }

    private Name cached(String qName) {
        int slot = qName.hashCode() & (CACHE_SLOTS - 1);
        String known = resolvedNames[slot];
        return known == qName || (known != null && known.equals(qName)) ? resolved[slot] : null;
    }

    private void forgetResolved() {
        Arrays.fill(resolvedNames, null);
        Arrays.fill(resolved, null);
    }

    /**
     * Checks an element's attributes as a namespace-aware parse would: every prefix bound, and
     * no two with the same expanded name.
     */
    void checkAttributes(Attributes attributes) throws SAXException {
        int prefixed = 0;
        for (int i = 0, n = attributes.getLength(); i < n; i++) {
            String qName = attributes.getQName(i);
            if (qName.indexOf(':') >= 0 && !isDeclaration(qName)) {
                attribute(qName);
                prefixed++;
            }
        }
        if (prefixed > 1) {
            checkDistinct(attributes);
        }
    }

    /** The value of the attribute with this namespace and local name, or null when there is none. */
    String value(Attributes attributes, String uri, String localName) throws SAXException {
        for (int i = 0, n = attributes.getLength(); i < n; i++) {
            String qName = attributes.getQName(i);
            if (qName.endsWith(localName) && !isDeclaration(qName)) {
                Name name = attribute(qName);
                if (name.uri().equals(uri) && name.localName().equals(localName)) {
                    return attributes.getValue(i);
                }
            }
        }
        return null;
    }

    private void checkDistinct(Attributes attributes) throws SAXException {
        int n = attributes.getLength();
        for (int i = 0; i < n; i++) {
            String first = attributes.getQName(i);
            if (first.indexOf(':') < 0 || isDeclaration(first)) {
                continue;
            }
            for (int j = i + 1; j < n; j++) {
                String second = attributes.getQName(j);
                if (second.indexOf(':') >= 0 && !isDeclaration(second) && attribute(first).equals(attribute(second))) {
                    throw refused("the attributes " + first + " and " + second + " have the same name");
                }
            }
        }
    }

    /** An attribute without a prefix is in no namespace, whatever the default namespace is. */
    private Name attribute(String qName) throws SAXException {
        if (qName.indexOf(':') < 0) {
            return new Name("", qName);
        }
        Name name = cached(qName);
        return name != null ? name : resolve(qName);
    }

    private Name resolve(String qName) throws SAXException {
        int colon = qName.indexOf(':');
        Name name;
        if (colon < 0) {
            String uri = bindings.get("");
            name = new Name(uri == null ? "" : uri, qName);
        } else {
            if (colon == 0 || colon == qName.length() - 1 || qName.indexOf(':', colon + 1) >= 0) {
                throw refused("the name " + qName + " is no qualified name");
            }
            String prefix = qName.substring(0, colon);
            String uri = bindings.get(prefix);
            if (uri == null) {
                throw refused("the prefix " + prefix + " of " + qName + " is not bound");
            }
            name = new Name(uri, qName.substring(colon + 1));
        }
        int slot = qName.hashCode() & (CACHE_SLOTS - 1);
        resolvedNames[slot] = qName;
        resolved[slot] = name;
        return name;
    }

    private static boolean isDeclaration(String qName) {
        return qName.startsWith(XMLNS) && (qName.length() == XMLNS.length() || qName.charAt(XMLNS.length()) == ':');
    }

    private static SAXException refused(String reason) {
        return new SAXException("Namespaces not well-formed: " + reason);
    }
}
