package com.kivro.quillet.workbook;

import com.kivro.quillet.pkg.SafeXml;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.NoSuchElementException;
import java.util.TreeMap;
import java.util.logging.Level;
import java.util.logging.Logger;
import javax.xml.stream.XMLStreamException;
import org.w3c.dom.Attr;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.NamedNodeMap;
import org.w3c.dom.Node;
import org.xml.sax.SAXException;
import org.xml.sax.helpers.DefaultHandler;

/**
 * One worksheet: its part and the file it is written back to. Only what surrounds the cell data
 * is a tree from the start; the rows stay bytes of the part on disk, each known by its number
 * and place, and become trees when asked for (rows by number in a hash, cells of a row by
 * column), so a large sheet loads in little memory and a lookup does not walk the sheet. Rows
 * read and left alone go back to bytes when many are held; a row that is written or changed
 * stays a tree. Saving streams the part: untouched rows as their bytes, the rest from their
 * trees. A row or cell that the part leaves unnumbered gets the number its position implies.
 */
public final class WorkbookSheet {
    private static final Logger log = Logger.getLogger(WorkbookSheet.class.getName());
    /** The worksheet's children that come before its cell data, in their fixed order. */
    private static final String[] BEFORE_SHEET_DATA = {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"};
    /** Rows read and unchanged that stay trees; older ones go back to bytes. */
    static final int HELD_ROWS = 4096;

    private final String name;
    private final Path file;
    private final Document doc;
    private Element data;
    private final TreeMap<Integer, Row> rows = new TreeMap<>();
    private final HashMap<Integer, Row> rowsByNumber = new HashMap<>();
    /** Rows made trees by reading alone, least recently used first. */
    private final LinkedHashMap<Row, Boolean> held = new LinkedHashMap<>(16, 0.75f, true);
    /** What follows the last row in sheetData: bytes of the part, or nodes. */
    private long tailStart = -1;
    private int tailLength;
    private List<Node> tailNodes = new ArrayList<>();
    private FileChannel source;
    private RowParser parser;
    private boolean changed;

    /** A row: its bytes in the part (with what precedes it there), and its tree once asked for. */
    private static final class Row {
        final int number;
        long start = -1;
        int length;
        boolean formula;
        Element element;
        List<Node> leading = List.of();
        TreeMap<Integer, Element> cells;
        /** Written, or holding cells some caller keeps: never goes back to bytes. */
        boolean kept;
        /** Differs from its bytes: written from its tree. */
        boolean changed;

        Row(int number) {
            this.number = number;
        }
    }

    private WorkbookSheet(String name, Path file, Document doc) {
        this.name = name;
        this.file = file;
        this.doc = doc;
    }

    /**
     * Reads a worksheet part: laid out by one pass over its bytes, checked by a parser that builds
     * no tree, and only its frame (everything outside the rows) parsed into a tree. A part whose
     * bytes cannot be laid out is parsed whole.
     */
    static WorkbookSheet load(String name, Path file) throws IOException, SAXException {
        SheetLayout layout = SheetLayout.of(file);
        if (layout == null) {
            return whole(name, file, SafeXml.parse(file.toFile(), true));
        }
        SafeXml.newSaxParser(true).parse(file.toFile(), new DefaultHandler());
        WorkbookSheet sheet;
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ)) {
            ByteArrayOutputStream frame = new ByteArrayOutputStream();
            copy(channel, 0, layout.dataStart, frame);
            copy(channel, layout.dataEnd, channel.size() - layout.dataEnd, frame);
            Document doc = SafeXml.parse(new ByteArrayInputStream(frame.toByteArray()), true);
            sheet = new WorkbookSheet(name, file, doc);
        }
        sheet.data = Dom.child(sheet.doc.getDocumentElement(), "sheetData");
        sheet.source = FileChannel.open(file, StandardOpenOption.READ);
        sheet.index(layout);
        return sheet;
    }

    private static void copy(FileChannel channel, long start, long length, OutputStream out) throws IOException {
        ByteBuffer buffer = ByteBuffer.allocate((int) Math.min(Math.max(length, 1), 1 << 20));
        long done = 0;
        while (done < length) {
            buffer.clear();
            buffer.limit((int) Math.min(buffer.capacity(), length - done));
            int n = channel.read(buffer, start + done);
            if (n < 0) {
                throw new IOException("The part ended early");
            }
            out.write(buffer.array(), 0, n);
            done += n;
        }
    }

    /** Indexes the rows the layout found; a stretch that is no row to index goes with the next row. */
    private void index(SheetLayout layout) throws IOException {
        long pending = layout.dataStart;
        int implied = 0;
        for (SheetLayout.Child child : layout.children) {
            int number = child.number;
            boolean unnumbered = child.row && number == SheetLayout.NO_NUMBER;
            if (unnumbered) {
                number = implied + 1 <= CellName.MAX_ROW ? implied + 1 : SheetLayout.BAD_NUMBER;
            }
            if (!child.row || number < 1 || rowsByNumber.containsKey(number)) {
                continue;
            }
            implied = number;
            Row row = new Row(number);
            row.start = pending;
            row.length = (int) (child.end - pending);
            row.formula = child.formula;
            pending = child.end;
            add(row);
            if (unnumbered) {
                tree(row).element.setAttribute("r", Integer.toString(number));
                change(row);
            }
        }
        tailStart = pending;
        tailLength = (int) (layout.dataEnd - pending);
    }

    /** A part read whole: its rows leave sheetData for the index; other nodes go with the next row. */
    private static WorkbookSheet whole(String name, Path file, Document doc) {
        WorkbookSheet sheet = new WorkbookSheet(name, file, doc);
        sheet.data = Dom.child(doc.getDocumentElement(), "sheetData");
        if (sheet.data == null) {
            return sheet;
        }
        List<Node> pending = new ArrayList<>();
        int implied = 0;
        while (sheet.data.getFirstChild() != null) {
            Node n = sheet.data.removeChild(sheet.data.getFirstChild());
            int number = Dom.is(n, "row") ? numbered((Element) n, implied + 1, sheet) : -1;
            if (number < 1 || sheet.rowsByNumber.containsKey(number)) {
                pending.add(n);
                continue;
            }
            implied = number;
            Row row = new Row(number);
            row.element = (Element) n;
            row.leading = pending;
            row.kept = true;
            row.formula = true;
            pending = new ArrayList<>();
            sheet.add(row);
        }
        sheet.tailNodes = pending;
        return sheet;
    }

    private void add(Row row) {
        rows.put(row.number, row);
        rowsByNumber.put(row.number, row);
    }

    public String name() {
        return name;
    }

    public Path file() {
        return file;
    }

    public Document document() {
        return doc;
    }

    /** The cell, or null when it is not there and not to be created; a created one's row is kept as written. */
    public Element cell(int rowNumber, int column, boolean create, String type) {
        Row row = rowsByNumber.get(rowNumber);
        if (row == null) {
            if (!create) {
                return null;
            }
            row = insertRow(rowNumber);
        }
        TreeMap<Integer, Element> cells = cells(tree(row));
        Element cell = cells.get(column);
        if (cell == null && create) {
            cell = insertCell(row, column, type);
        }
        if (create) {
            change(row);
        }
        return cell;
    }

    /** Marks the row holding the cell as changed, so it is saved from its tree. */
    void changed(Element cell) {
        Node rowElement = cell.getParentNode();
        if (rowElement instanceof Element) {
            int number = CellName.rowNumber(((Element) rowElement).getAttribute("r").trim());
            Row row = rowsByNumber.get(number);
            if (row != null && row.element == rowElement) {
                change(row);
            }
        }
    }

    private void change(Row row) {
        row.kept = true;
        row.changed = true;
        held.remove(row);
        changed = true;
    }

    /** The row as a tree: parsed from its bytes when it is not one. */
    private Row tree(Row row) {
        if (row.element != null) {
            if (!row.kept) {
                held.get(row);
            }
            return row;
        }
        try {
            byte[] bytes = new byte[row.length];
            ByteBuffer buffer = ByteBuffer.wrap(bytes);
            while (buffer.hasRemaining()) {
                if (source.read(buffer, row.start + buffer.position()) < 0) {
                    throw new IOException("The part ended early");
                }
            }
            List<Node> nodes = parser().parse(bytes, 0, bytes.length);
            Element element = null;
            for (int i = nodes.size() - 1; i >= 0 && element == null; i--) {
                if (Dom.is(nodes.get(i), "row")) {
                    element = (Element) nodes.remove(i);
                }
            }
            if (element == null) {
                throw new IllegalStateException("no row at " + row.start);
            }
            row.element = element;
            row.leading = nodes;
        } catch (IOException | XMLStreamException e) {
            // The part was checked at loading; its file is ours alone.
            throw new IllegalStateException("The row " + row.number + " of sheet " + name + " cannot be read again", e);
        }
        held.put(row, Boolean.TRUE);
        if (held.size() > HELD_ROWS) {
            Iterator<Row> oldest = held.keySet().iterator();
            Row gone = oldest.next();
            oldest.remove();
            gone.element = null;
            gone.leading = List.of();
            gone.cells = null;
        }
        return row;
    }

    private RowParser parser() {
        if (parser == null) {
            StringBuilder declarations = new StringBuilder();
            Map<String, String> bound = new LinkedHashMap<>();
            for (Node n = data; n instanceof Element; n = n.getParentNode()) {
                NamedNodeMap attributes = n.getAttributes();
                for (int i = 0; i < attributes.getLength(); i++) {
                    Attr a = (Attr) attributes.item(i);
                    if ("http://www.w3.org/2000/xmlns/".equals(a.getNamespaceURI())) {
                        bound.putIfAbsent(a.getName(), a.getValue());
                    }
                }
            }
            bound.forEach((k, v) -> declarations.append(' ').append(k).append("=\"")
                    .append(v.replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;")).append('"'));
            parser = new RowParser(doc, declarations.toString());
        }
        return parser;
    }

    /** The style index of the first column range holding the column, or 0. */
    public long columnStyle(int column) {
        Element cols = Dom.child(doc.getDocumentElement(), "cols");
        if (cols == null) {
            return 0;
        }
        for (Element col : Dom.children(cols, "col")) {
            Long min = WorkbookStyles.parseId(col.getAttribute("min"));
            Long max = WorkbookStyles.parseId(col.getAttribute("max"));
            if (min != null && max != null && min <= column && column <= max) {
                Long style = WorkbookStyles.parseId(col.getAttribute("style"));
                return style == null ? 0 : style;
            }
        }
        return 0;
    }

    private TreeMap<Integer, Element> cells(Row row) {
        if (row.cells == null) {
            row.cells = new TreeMap<>();
            int implied = 0;
            for (Element cell : Dom.children(row.element, "c")) {
                String r = Dom.attr(cell, "r");
                int column;
                if (r == null) {
                    column = implied + 1;
                    if (column <= CellName.MAX_COLUMN) {
                        cell.setAttribute("r", CellName.columnLetters(column) + row.number);
                        change(row);
                    }
                } else {
                    int[] ref = CellName.parseReference(r);
                    column = ref == null ? -1 : ref[0];
                }
                if (column > 0 && column <= CellName.MAX_COLUMN) {
                    implied = column;
                    row.cells.putIfAbsent(column, cell);
                }
            }
        }
        return row.cells;
    }

    /** The number in the row's attribute, or the implied one (then written into the attribute). */
    private static int numbered(Element e, int implied, WorkbookSheet sheet) {
        String value = Dom.attr(e, "r");
        if (value == null) {
            if (implied > CellName.MAX_ROW) {
                return -1;
            }
            e.setAttribute("r", Integer.toString(implied));
            sheet.changed = true;
            return implied;
        }
        return CellName.rowNumber(value.trim());
    }

    private Row insertRow(int rowNumber) {
        sheetData();
        Element element = Dom.create(doc, "row");
        element.setAttribute("r", Integer.toString(rowNumber));
        if (log.isLoggable(Level.FINE)) {
            log.fine("Inserting row " + describe(element) + " at " + rowNumber);
        }
        Row added = new Row(rowNumber);
        added.element = element;
        added.cells = new TreeMap<>();
        add(added);
        change(added);
        return added;
    }

    private Element insertCell(Row row, int column, String type) {
        String reference = CellName.columnLetters(column) + row.number;
        Element cell = Dom.create(doc, "c");
        cell.setAttribute("r", reference);
        String rowStyle = Dom.attr(row.element, "s");
        if (rowStyle != null && !rowStyle.equals("0")) {
            cell.setAttribute("s", rowStyle);
        }
        if (type != null && !type.equals("n")) {
            cell.setAttribute("t", type);
        }
        Map.Entry<Integer, Element> next = row.cells.higherEntry(column);
        row.element.insertBefore(cell, next == null ? lastExtensionList(row.element) : next.getValue());
        // The row's span of columns is only a hint, and now perhaps a wrong one.
        row.element.removeAttribute("spans");
        widenDimension(column, row.number);
        if (log.isLoggable(Level.FINE)) {
            log.fine("Adding cell " + describe(cell) + " at " + name + "!" + reference);
        }
        row.cells.put(column, cell);
        return cell;
    }

    /** The row's extension list, which comes after its cells: looked for from the end, as a row holds many cells. */
    private static Node lastExtensionList(Element row) {
        for (Node n = row.getLastChild(); n != null; n = n.getPreviousSibling()) {
            if (n.getNodeType() == Node.ELEMENT_NODE) {
                return Dom.is(n, "extLst") ? n : null;
            }
        }
        return null;
    }

    /** Widens the sheet's stated used range, when it states one, to take in a new cell. */
    private void widenDimension(int column, int rowNumber) {
        Element dimension = Dom.child(doc.getDocumentElement(), "dimension");
        if (dimension == null) {
            return;
        }
        String[] corners = dimension.getAttribute("ref").split(":");
        int[] from = CellName.parseReference(corners[0]);
        int[] to = corners.length == 2 ? CellName.parseReference(corners[1]) : from;
        if (from == null || to == null) {
            return;
        }
        int left = Math.min(from[0], column);
        int top = Math.min(from[1], rowNumber);
        int right = Math.max(to[0], column);
        int bottom = Math.max(to[1], rowNumber);
        String ref = CellName.columnLetters(left) + top;
        if (left != right || top != bottom) {
            ref += ":" + CellName.columnLetters(right) + bottom;
        }
        dimension.setAttribute("ref", ref);
    }

    /** The sheet's cell data, created in its place when the part has none. */
    private Element sheetData() {
        if (data == null) {
            data = Dom.create(doc, "sheetData");
            Dom.insertInOrder(doc.getDocumentElement(), data, BEFORE_SHEET_DATA);
            changed = true;
        }
        return data;
    }

    /** The start tag of an element with its attributes, for log lines. */
    static String describe(Element e) {
        StringBuilder text = new StringBuilder("<").append(Dom.name(e));
        for (int i = 0; i < e.getAttributes().getLength(); i++) {
            Node a = e.getAttributes().item(i);
            text.append(' ').append(a.getNodeName()).append("=\"").append(a.getNodeValue()).append('"');
        }
        return text.append("/>").toString();
    }

    /** The cells of a range that the sheet holds, row by row; their rows are kept as changed. */
    public List<Element> cellsIn(int col1, int row1, int col2, int row2) {
        List<Element> found = new ArrayList<>();
        for (Row row : rows.subMap(row1, true, row2, true).values()) {
            change(tree(row));
            found.addAll(cells(row).subMap(col1, true, col2, true).values());
        }
        return found;
    }

    /** The column and row of each cell of a range that the sheet holds. */
    List<int[]> placesIn(int col1, int row1, int col2, int row2) {
        List<int[]> found = new ArrayList<>();
        for (Row row : rows.subMap(row1, true, row2, true).values()) {
            for (Integer col : cells(tree(row)).subMap(col1, true, col2, true).keySet()) {
                found.add(new int[] {col, row.number});
            }
        }
        return found;
    }

    /** Every cell of the sheet, row by row; rows are read as the walk reaches them, for reading. */
    public Iterable<Element> allCells() {
        return () -> cellsOf(rows.values().iterator());
    }

    /**
     * The cells of the rows that may hold formulas, row by row; these rows are kept as trees, so
     * a caller may hold the cells and then change them, marking them {@link #changed}.
     */
    Iterable<Element> formulaCells() {
        List<Row> withFormulas = new ArrayList<>();
        for (Row row : rows.values()) {
            if (row.formula) {
                withFormulas.add(row);
            }
        }
        for (Row row : withFormulas) {
            tree(row).kept = true;
            held.remove(row);
        }
        return () -> cellsOf(withFormulas.iterator());
    }

    private Iterator<Element> cellsOf(Iterator<Row> rowIterator) {
        return new Iterator<>() {
            private Iterator<Element> inRow = java.util.Collections.emptyIterator();

            @Override
            public boolean hasNext() {
                while (!inRow.hasNext() && rowIterator.hasNext()) {
                    inRow = Dom.children(tree(rowIterator.next()).element, "c").iterator();
                }
                return inRow.hasNext();
            }

            @Override
            public Element next() {
                if (!hasNext()) {
                    throw new NoSuchElementException();
                }
                return inRow.next();
            }
        };
    }

    /**
     * Writes the part back when anything in it changed: streamed beside the file and moved into
     * place, rows nothing changed copied as bytes. Those rows then point into the new file.
     */
    void write() throws IOException {
        if (!changed) {
            return;
        }
        Path written = file.resolveSibling(file.getFileName() + ".saving");
        Map<Row, Long> moved = new HashMap<>();
        long[] newTail = new long[1];
        try (OutputStream out = Files.newOutputStream(written)) {
            XmlPartWriter writer = new XmlPartWriter(out);
            if (data != null) {
                writer.hook(data, w -> writeRows(w, moved, newTail));
            }
            writer.document(doc);
        } catch (IOException | RuntimeException e) {
            // A half-written part must not be packed with the package's others.
            Files.deleteIfExists(written);
            throw e;
        }
        if (source != null) {
            source.close();
            source = null;
        }
        Files.move(written, file, StandardCopyOption.REPLACE_EXISTING);
        if (!moved.isEmpty() || tailStart >= 0) {
            source = FileChannel.open(file, StandardOpenOption.READ);
            moved.forEach((row, start) -> row.start = start);
            tailStart = tailStart >= 0 ? newTail[0] : -1;
        }
    }

    private void writeRows(XmlPartWriter writer, Map<Row, Long> moved, long[] newTail) throws IOException {
        ByteBuffer buffer = ByteBuffer.allocate(1 << 16);
        for (Row row : rows.values()) {
            if (row.start >= 0 && !row.changed) {
                moved.put(row, writer.position());
                copyRaw(writer, row.start, row.length, buffer);
            } else {
                for (Node n : row.leading) {
                    writer.node(n);
                }
                writer.node(row.element);
                if (row.start >= 0) {
                    row.start = -1; // its bytes are gone with the old file
                }
            }
        }
        newTail[0] = writer.position();
        if (tailStart >= 0) {
            copyRaw(writer, tailStart, tailLength, buffer);
        }
        for (Node n : tailNodes) {
            writer.node(n);
        }
    }

    private void copyRaw(XmlPartWriter writer, long start, int length, ByteBuffer buffer) throws IOException {
        long done = 0;
        while (done < length) {
            buffer.clear();
            buffer.limit((int) Math.min(buffer.capacity(), length - done));
            int n = source.read(buffer, start + done);
            if (n < 0) {
                throw new IOException("The part " + file + " ended early");
            }
            writer.raw(buffer.array(), 0, n);
            done += n;
        }
    }

    /** Lets go of the part's file. */
    void close() throws IOException {
        if (source != null) {
            source.close();
            source = null;
        }
    }
}
