package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.pkg.SafeXml;
import com.kivro.quillet.pkg.WorkingFolder;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.logging.Level;
import java.util.logging.Logger;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;
import javax.xml.parsers.SAXParser;
import org.xml.sax.SAXException;
import org.xml.sax.ext.DefaultHandler2;
import org.xml.sax.helpers.DefaultHandler;

/**
 * The parts of an unpacked Word package the model works on: the part types from
 * "[Content_Types].xml", the document, header and footer parts as trees, and the custom XML data
 * items by store item ID.
 */
public final class WordPackage {
    private static final Logger log = Logger.getLogger(WordPackage.class.getName());
    private static final String TYPES_NS = "http://schemas.openxmlformats.org/package/2006/content-types";
    private static final String CUSTOM_XML_NS = "http://schemas.openxmlformats.org/officeDocument/2006/customXml";
    static final String MAIN_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    static final Set<String> FIELD_PART_TYPES = Set.of(MAIN_TYPE,
            "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
    private static final Pattern DIGITS = Pattern.compile("[0-9]+");

    private final Map<String, String> partTypes;
    private final List<FieldPart> parts;
    private final Map<String, CustomDataItem> customData;

    private WordPackage(Map<String, String> partTypes, List<FieldPart> parts, Map<String, CustomDataItem> customData) {
        this.partTypes = partTypes;
        this.parts = parts;
        this.customData = customData;
    }

    /** Part name (no leading "/") to content type, from the Override entries. */
    public Map<String, String> partTypes() {
        return partTypes;
    }

    /** The main document first, then the other field parts by name. */
    public List<FieldPart> parts() {
        return parts;
    }

    public Map<String, CustomDataItem> customData() {
        return customData;
    }

    public static WordPackage read(WorkingFolder folder, String fileName) throws FeedbackException, IOException {
        Map<String, String> types = readPartTypes(folder, fileName);
        List<FieldPart> parts = new ArrayList<>();
        for (PartFile part : fieldPartFiles(folder, types)) {
            Document document = readFieldPart(part.file(), part.name(), fileName);
            if (document != null) {
                parts.add(new FieldPart(part.name(), part.file(), document));
            }
        }
        return new WordPackage(types, parts, readCustomData(folder, fileName));
    }

    /** A field part's name in the package and its unpacked file. */
    record PartFile(String name, Path file) {
    }

    /** The field parts of the package, in the order they are read: the main document first, then by name. */
    static List<PartFile> fieldPartFiles(WorkingFolder folder, String fileName) throws FeedbackException, IOException {
        return fieldPartFiles(folder, readPartTypes(folder, fileName));
    }

    private static List<PartFile> fieldPartFiles(WorkingFolder folder, Map<String, String> types) {
        List<String> names = new ArrayList<>(types.keySet());
        names.sort((a, b) -> MAIN_TYPE.equals(types.get(a)) != MAIN_TYPE.equals(types.get(b))
                ? (MAIN_TYPE.equals(types.get(a)) ? -1 : 1) : a.compareTo(b));
        List<PartFile> files = new ArrayList<>();
        for (String name : names) {
            Path file = FIELD_PART_TYPES.contains(types.get(name)) ? folder.resolveInside(name) : null;
            if (file != null) {
                files.add(new PartFile(name, file));
            }
        }
        return files;
    }

    private static Map<String, String> readPartTypes(WorkingFolder folder, String fileName)
            throws FeedbackException, IOException {
        Path file = folder.path().resolve("[Content_Types].xml");
        if (!Files.isRegularFile(file)) {
            throw new FeedbackException("The file " + fileName + " is not a Word document: it has no [Content_Types].xml");
        }
        Document document = parseRefusingDoctype(file, true, "[Content_Types].xml", fileName);
        Map<String, String> types = new LinkedHashMap<>();
        for (Node n = document.getDocumentElement().getFirstChild(); n != null; n = n.getNextSibling()) {
            if (n instanceof Element && TYPES_NS.equals(n.getNamespaceURI()) && "Override".equals(n.getLocalName())) {
                Element override = (Element) n;
                String partName = override.getAttribute("PartName");
                while (partName.startsWith("/")) {
                    partName = partName.substring(1);
                }
                types.put(partName, override.getAttribute("ContentType"));
            }
        }
        return types;
    }

    /** A part that does not parse is logged and left out; one with a DOCTYPE fails the load. */
    private static Document readFieldPart(Path file, String name, String fileName) throws FeedbackException {
        try {
            return parseRefusingDoctype(file, true, name, fileName);
        } catch (IOException e) {
            log.log(Level.SEVERE, "Couldn't parse one section of the word file: " + e.getMessage(), e);
            return null;
        }
    }

    static Map<String, CustomDataItem> readCustomData(WorkingFolder folder, String fileName)
            throws FeedbackException, IOException {
        File dir = folder.path().resolve("customXml").toFile();
        File[] files = dir.isDirectory() ? dir.listFiles() : null;
        if (files == null) {
            return Collections.emptyMap();
        }
        Arrays.sort(files);
        Map<String, CustomDataItem> items = new LinkedHashMap<>();
        for (File props : files) {
            String name = props.getName();
            if (props.isHidden() || props.isDirectory() || !name.startsWith("itemProps") || !name.endsWith(".xml")) {
                continue;
            }
            Matcher digits = DIGITS.matcher(name);
            String storeItemId = digits.find() ? storeItemId(props) : null;
            if (storeItemId == null) {
                log.severe("Could not unmarshal " + props);
                continue;
            }
            int number;
            try {
                number = Integer.parseInt(digits.group());
            } catch (NumberFormatException e) {
                log.severe("Could not unmarshal " + props);
                continue;
            }
            Path data = dir.toPath().resolve("item" + number + ".xml");
            String dataName = "customXml/" + data.getFileName();
            Document plain;
            try {
                plain = parseRefusingDoctype(data, false, dataName, fileName);
            } catch (IOException e) {
                throw new FeedbackException("Could not read the custom XML data " + dataName + " of " + fileName + ": "
                        + e.getMessage(), e);
            }
            Document namespaced;
            try {
                namespaced = SafeXml.parse(data.toFile(), true);
            } catch (SAXException | IOException e) {
                // Not namespace-well-formed: bindings with prefixes cannot be evaluated in it.
                log.warning("The custom XML data " + dataName + " cannot be read with namespaces: " + e.getMessage());
                namespaced = null;
            }
            items.put(storeItemId, new CustomDataItem(number, storeItemId, data, plain, namespaced));
        }
        return items;
    }

    /** The ds:itemID of an item properties file; null when the file is not one. */
    private static String storeItemId(File props) {
        try {
            Element root = SafeXml.parse(props, true).getDocumentElement();
            if (!CUSTOM_XML_NS.equals(root.getNamespaceURI()) || !"datastoreItem".equals(root.getLocalName())
                    || !root.hasAttributeNS(CUSTOM_XML_NS, "itemID")) {
                return null;
            }
            return root.getAttributeNS(CUSTOM_XML_NS, "itemID");
        } catch (SAXException | IOException e) {
            return null;
        }
    }

    /**
     * Parses a part. Package parts never declare a document type; one that does is hostile or
     * broken, and the load fails naming it rather than reading it.
     */
    private static Document parseRefusingDoctype(Path file, boolean namespaceAware, String partName, String fileName)
            throws FeedbackException, IOException {
        Document document;
        try {
            document = SafeXml.parse(file.toFile(), namespaceAware);
        } catch (SAXException e) {
            if (String.valueOf(e.getMessage()).contains("DOCTYPE") || declaresDoctype(file)) {
                throw doctypeRefused(partName, fileName);
            }
            throw new IOException(partName + " " + SafeXml.problem(e), e);
        }
        if (document.getDoctype() != null) {
            throw doctypeRefused(partName, fileName);
        }
        return document;
    }

    /**
     * Streams a field part's events to a handler, with the same refusals as {@link #read}: a
     * part declaring a document type fails the load; one that does not parse fails with an
     * IOException naming it. The parse does no namespace processing: the handler resolves names.
     * A handler stops the parse with a {@link StoppedParse} carrying its
     * own failure.
     */
    static void streamFieldPart(Path file, String partName, String fileName, DefaultHandler handler)
            throws FeedbackException, IOException {
        try {
            // The handler resolves namespaces itself, faster than the parser does.
            SAXParser parser = SafeXml.newSaxParser(false);
            parser.setProperty("http://xml.org/sax/properties/lexical-handler", new DoctypeRefusal());
            parser.parse(file.toFile(), handler);
        } catch (StoppedParse e) {
            if (e.failure instanceof FeedbackException feedback) {
                throw feedback;
            }
            throw e.failure instanceof IOException io ? io : new IOException(e.failure);
        } catch (SAXException e) {
            if (e instanceof DoctypeFound || String.valueOf(e.getMessage()).contains("DOCTYPE")
                    || declaresDoctype(file)) {
                throw doctypeRefused(partName, fileName);
            }
            throw new IOException(partName + " " + SafeXml.problem(e), e);
        }
    }

    /** A handler's own failure (a user's message or an input failure), carried out of the parser unchanged. */
    static final class StoppedParse extends SAXException {
        private static final long serialVersionUID = 1L;
        final Exception failure;

        StoppedParse(Exception failure) {
            super(failure.getMessage());
            this.failure = failure;
        }
    }

    private static final class DoctypeFound extends SAXException {
        private static final long serialVersionUID = 1L;
    }

    /** Ends the parse at a document type declaration, before anything it declares is read. */
    private static final class DoctypeRefusal extends DefaultHandler2 {
        @Override
        public void startDTD(String name, String publicId, String systemId) throws SAXException {
            throw new DoctypeFound();
        }
    }

    private static boolean declaresDoctype(Path file) throws IOException {
        byte[] head = new byte[4096];
        int n;
        try (java.io.InputStream in = Files.newInputStream(file)) {
            n = in.readNBytes(head, 0, head.length);
        }
        return new String(head, 0, n, java.nio.charset.StandardCharsets.ISO_8859_1).contains("<!DOCTYPE");
    }

    private static FeedbackException doctypeRefused(String partName, String fileName) {
        return new FeedbackException("The part " + partName + " of " + fileName
                + " declares a document type, which Word documents never do; the document is not read");
    }
}
