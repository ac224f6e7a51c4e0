package com.kivro.quillet.workbook;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.pkg.SafeXml;
import com.kivro.quillet.pkg.WorkingFolder;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collection;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;
import org.xml.sax.SAXException;

/**
 * The parts of an unpacked workbook that cells live in, parsed into trees: the workbook with its
 * sheet list, its relationships, the content types, each worksheet, the shared strings and the
 * style sheet. Each sheet is found through its relationship, not its place in the list, and is
 * written back to the part it came from. Parts are not checked against a schema: markup this
 * code does not know is kept as it is and written back.
 */
public final class WorkbookPackage {
    public static final String MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    static final String WORKBOOK = "xl/workbook.xml";
    static final String RELATIONS = "xl/_rels/workbook.xml.rels";
    static final String CONTENT_TYPES = "[Content_Types].xml";
    static final String SHARED_STRINGS = "xl/sharedStrings.xml";
    static final String STYLES = "xl/styles.xml";
    static final String CALC_CHAIN = "xl/calcChain.xml";
    private static final String RELATIONSHIP_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

    private static final Logger log = Logger.getLogger(WorkbookPackage.class.getName());

    private final WorkingFolder folder;
    private final String filename;
    private final Document workbook;
    private final Map<String, WorkbookSheet> sheets = new LinkedHashMap<>();
    private PackageRelations relations;
    private ContentTypes contentTypes;
    private SharedStrings sharedStrings;
    private String sharedStringsPath;
    private WorkbookStyles styles;
    private String stylesPath;
    private Boolean date1904;

    private WorkbookPackage(WorkingFolder folder, String filename, Document workbook) {
        this.folder = folder;
        this.filename = filename;
        this.workbook = workbook;
    }

    /** Reads the parts of a workbook unpacked into the folder; "xl/workbook.xml" must be there. */
    public static WorkbookPackage load(WorkingFolder folder, String filename)
            throws UnreadableDocumentException, FeedbackException, IOException {
        Path workbookFile = folder.path().resolve(WORKBOOK);
        if (!Files.isRegularFile(workbookFile)) {
            throw new UnreadableDocumentException("The file " + filename + " is not an Excel workbook: it holds no workbook"
                    + " part (" + WORKBOOK + "). Check that it is the file you meant, or save it again from Excel.");
        }
        log.info("Reading document XML from " + workbookFile);
        WorkbookPackage pkg = new WorkbookPackage(folder, filename, parsePart(folder, WORKBOOK, filename));
        pkg.readRest();
        return pkg;
    }

    private void readRest() throws UnreadableDocumentException, FeedbackException, IOException {
        relations = new PackageRelations(exists(RELATIONS) ? parse(RELATIONS)
                : emptyDocument(PackageRelations.NS, "Relationships"));
        contentTypes = new ContentTypes(exists(CONTENT_TYPES) ? parse(CONTENT_TYPES)
                : ContentTypes.minimal(emptyDocument(ContentTypes.NS, "Types")));
        readSheets();
        String ns = workbook.getDocumentElement().getNamespaceURI();

        sharedStringsPath = linkedPart("sharedStrings");
        if (sharedStringsPath != null && exists(sharedStringsPath)) {
            sharedStrings = new SharedStrings(parse(sharedStringsPath));
        } else {
            // Text written to a cell needs somewhere to go. Readers find the part only through the
            // workbook's relationship, so a part lying in the package unlinked is not it.
            Document sst = emptyDocument(ns, "sst");
            sst.getDocumentElement().setAttribute("count", "0");
            sst.getDocumentElement().setAttribute("uniqueCount", "0");
            sharedStrings = new SharedStrings(sst);
            sharedStringsPath = announce(sharedStringsPath, "sharedStrings", SharedStrings.CONTENT_TYPE,
                    SharedStrings.RELATIONSHIP_TYPE);
        }

        stylesPath = linkedPart("styles");
        if (stylesPath != null && exists(stylesPath)) {
            styles = new WorkbookStyles(parse(stylesPath));
        } else {
            // An empty style sheet; it is announced too, or the cell formats written into it on
            // saving would never be read.
            styles = new WorkbookStyles(emptyDocument(ns, "styleSheet"));
            stylesPath = announce(stylesPath, "styles", WorkbookStyles.CONTENT_TYPE, WorkbookStyles.RELATIONSHIP_TYPE);
        }
    }

    /**
     * Announces a part that is to be created: at the linked path when the workbook links one that
     * is missing, else at a free path beside the workbook part, linked anew. Returns the path.
     */
    private String announce(String linked, String kind, String contentType, String relationshipType) {
        String path = linked;
        if (path == null) {
            relations.removeKind(kind); // a link that leads nowhere inside the package
            String base = "xl/" + kind;
            path = base + ".xml";
            for (int n = 2; exists(path) || folder.resolveInside(path) == null; n++) {
                path = base + n + ".xml";
            }
            relations.add(relationshipType, path.substring("xl/".length()));
        }
        contentTypes.addOverride("/" + path, contentType);
        return path;
    }

    /** The part the workbook's relationship of the kind points to, or null when none leads into the package. */
    private String linkedPart(String kind) {
        Element r = relations.byKind(kind);
        String path = r == null ? null : PackageRelations.resolve("xl", r.getAttribute("Target"));
        return path == null || folder.resolveInside(path) == null ? null : path;
    }

    private void readSheets() throws UnreadableDocumentException, FeedbackException, IOException {
        Element list = Dom.child(workbook.getDocumentElement(), "sheets");
        if (list == null) {
            return;
        }
        int n = 0;
        for (Element sheet : Dom.children(list, "sheet")) {
            n++;
            String name = sheet.getAttribute("name");
            Element r = relations.byId(relationshipId(sheet));
            String path;
            if (r != null) {
                if (!PackageRelations.isKind(r, "worksheet")) {
                    // A chart sheet or a dialog sheet holds no cells.
                    log.fine("Sheet " + name + " is no worksheet: " + r.getAttribute("Type"));
                    continue;
                }
                path = PackageRelations.resolve("xl", r.getAttribute("Target"));
            } else {
                path = "xl/worksheets/sheet" + n + ".xml";
            }
            if (path == null || !exists(path)) {
                throw new UnreadableDocumentException("The sheet " + name + " of " + filename + " has no worksheet part"
                        + (path == null ? "" : " at " + path));
            }
            if (!sheets.containsKey(name)) {
                sheets.put(name, loadSheet(path, name));
            }
        }
    }

    /** The sheet's r:id, in whichever relationships namespace the workbook uses. */
    private static String relationshipId(Element sheet) {
        String id = sheet.getAttributeNS(RELATIONSHIP_NS, "id");
        if (!id.isEmpty()) {
            return id;
        }
        for (int i = 0; i < sheet.getAttributes().getLength(); i++) {
            Node a = sheet.getAttributes().item(i);
            if ("id".equals(a.getLocalName()) && a.getNamespaceURI() != null) {
                return a.getNodeValue();
            }
        }
        return "";
    }

    public Collection<WorkbookSheet> sheets() {
        return sheets.values();
    }

    public WorkbookSheet sheet(String name) {
        return sheets.get(name);
    }

    /** The workbook counts dates in the 1904 system; read once, as the workbook part is never changed. */
    public boolean date1904() {
        if (date1904 == null) {
            Element properties = Dom.child(workbook.getDocumentElement(), "workbookPr");
            String flag = properties == null ? "" : properties.getAttribute("date1904").trim();
            date1904 = flag.equals("1") || flag.equalsIgnoreCase("true");
        }
        return date1904;
    }

    public SharedStrings sharedStrings() {
        return sharedStrings;
    }

    public WorkbookStyles styles() {
        return styles;
    }

    /**
     * Writes every worksheet back to its part, then the shared strings with their counts
     * recomputed, the content types, the workbook's relationships and the style sheet.
     */
    public void writeParts() throws FeedbackException, IOException {
        for (WorkbookSheet sheet : sheets.values()) {
            sheet.write();
        }
        sharedStrings.recount();
        write(sharedStrings.document(), folder.resolveInside(sharedStringsPath));
        write(contentTypes.document(), folder.resolveInside(CONTENT_TYPES));
        write(relations.document(), folder.resolveInside(RELATIONS));
        write(styles.document(), folder.resolveInside(stylesPath));
    }

    /**
     * The workbook's defined names, upper case, each with the texts of its definitions (one per
     * sheet it is scoped to, and one for the whole workbook).
     */
    Map<String, List<String>> definedNames() {
        Map<String, List<String>> names = new HashMap<>();
        Element list = Dom.child(workbook.getDocumentElement(), "definedNames");
        if (list != null) {
            for (Element name : Dom.children(list, "definedName")) {
                names.computeIfAbsent(name.getAttribute("name").toUpperCase(Locale.ROOT), k -> new ArrayList<>())
                        .add(name.getTextContent());
            }
        }
        return names;
    }

    /**
     * The tables of a sheet, found through the sheet's relationships: each table's name and
     * display name, upper case, with its range. A table part that cannot be read is left out.
     */
    Map<String, String> tableRanges(WorkbookSheet sheet) {
        Map<String, String> tables = new HashMap<>();
        Path file = sheet.file();
        Path relsFile = file.getParent().resolve("_rels").resolve(file.getFileName() + ".rels");
        if (!Files.isRegularFile(relsFile)) {
            return tables;
        }
        String sheetFolder = folder.path().relativize(file.getParent()).toString().replace('\\', '/');
        try {
            PackageRelations rels = new PackageRelations(SafeXml.parse(relsFile.toFile(), true));
            for (Element r : rels.all()) {
                String path = PackageRelations.isKind(r, "table")
                        ? PackageRelations.resolve(sheetFolder, r.getAttribute("Target")) : null;
                Path part = path == null ? null : folder.resolveInside(path);
                if (part == null || !Files.isRegularFile(part)) {
                    continue;
                }
                Element table = SafeXml.parse(part.toFile(), true).getDocumentElement();
                for (String attribute : new String[] {"name", "displayName"}) {
                    String name = table.getAttribute(attribute);
                    if (!name.isEmpty()) {
                        tables.put(name.toUpperCase(Locale.ROOT), table.getAttribute("ref"));
                    }
                }
            }
        } catch (IOException | SAXException e) {
            log.log(Level.WARNING, "Cannot read the tables of sheet " + sheet.name(), e);
        }
        return tables;
    }

    /**
     * Deletes the calculation chain, which lists formula cells that may be gone, with its
     * relationship and content type: a spreadsheet program rebuilds it, but refuses a package
     * that points to a part that is not there. The relationships and content types
     * reach the folder with the next {@link #writeParts}.
     */
    public void deleteCalcChain() throws IOException {
        String linked = linkedPart("calcChain");
        String path = linked == null ? CALC_CHAIN : linked;
        relations.removeKind("calcChain");
        contentTypes.removeOverride("/" + path);
        Path file = folder.resolveInside(path);
        if (file != null) {
            Files.deleteIfExists(file);
        }
    }

    private void write(Document doc, Path file) throws FeedbackException, IOException {
        Files.createDirectories(file.getParent());
        try (OutputStream out = Files.newOutputStream(file)) {
            new XmlPartWriter(out).document(doc);
        }
    }

    private boolean exists(String path) {
        Path file = folder.resolveInside(path);
        return file != null && Files.isRegularFile(file);
    }

    private WorkbookSheet loadSheet(String path, String name) throws UnreadableDocumentException, IOException {
        try {
            return WorkbookSheet.load(name, folder.resolveInside(path));
        } catch (SAXException e) {
            throw new UnreadableDocumentException("The part " + path + " of " + filename + " " + SafeXml.problem(e), e);
        }
    }

    /** Lets go of the files the sheets read their rows from. */
    public void close() throws IOException {
        for (WorkbookSheet sheet : sheets.values()) {
            sheet.close();
        }
    }

    private Document parse(String path) throws UnreadableDocumentException, IOException {
        return parsePart(folder, path, filename);
    }

    private static Document parsePart(WorkingFolder folder, String path, String filename)
            throws UnreadableDocumentException, IOException {
        try {
            return SafeXml.parse(folder.resolveInside(path).toFile(), true);
        } catch (SAXException e) {
            throw new UnreadableDocumentException("The part " + path + " of " + filename + " " + SafeXml.problem(e), e);
        }
    }

    private static Document emptyDocument(String ns, String rootName) {
        Document doc = SafeXml.newBuilder(true).newDocument();
        doc.appendChild(doc.createElementNS(ns, rootName));
        return doc;
    }
}
