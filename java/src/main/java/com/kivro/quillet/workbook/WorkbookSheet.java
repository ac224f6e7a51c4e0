package com.kivro.quillet.workbook;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.logging.Level;
import java.util.logging.Logger;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * One worksheet: its parsed part and the file it is written back to. Rows and cells are found
 * through an index built on first use (rows by number, and per row its cells by column), so a
 * lookup does not walk the sheet; inserted rows and cells go into the tree in order and into
 * the index. A row or cell that the part leaves unnumbered gets the number its position implies.
 */
public final class WorkbookSheet {
    private static final Logger log = Logger.getLogger(WorkbookSheet.class.getName());
    /** The worksheet's children that come before its cell data, in their fixed order. */
    private static final String[] BEFORE_SHEET_DATA = {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"};

    private final String name;
    private final Path file;
    private final Document doc;
    private TreeMap<Integer, Row> rows;

    /** A row and, once asked for, its cells by column. */
    private static final class Row {
        final Element element;
        final int number;
        TreeMap<Integer, Element> cells;

        Row(Element element, int number) {
            this.element = element;
            this.number = number;
        }
    }

    public WorkbookSheet(String name, Path file, Document doc) {
        this.name = name;
        this.file = file;
        this.doc = doc;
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

    /** The cell, or null when it is not there and not to be created. */
    public Element cell(int rowNumber, int column, String reference, boolean create, String type) {
        Row row = rows().get(rowNumber);
        if (row == null) {
            if (!create) {
                return null;
            }
            row = insertRow(rowNumber);
        }
        TreeMap<Integer, Element> cells = cells(row);
        Element cell = cells.get(column);
        if (cell == null && create) {
            cell = insertCell(row, column, reference, type);
        }
        return cell;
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

    private TreeMap<Integer, Row> rows() {
        if (rows == null) {
            rows = new TreeMap<>();
            Element data = Dom.child(doc.getDocumentElement(), "sheetData");
            int implied = 0;
            if (data != null) {
                for (Element row : Dom.children(data, "row")) {
                    int number = numbered(row, "r", implied + 1);
                    if (number > 0) {
                        implied = number;
                        rows.putIfAbsent(number, new Row(row, number));
                    }
                }
            }
        }
        return rows;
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

    /** The number in the attribute, or the implied one (then written into the attribute). */
    private static int numbered(Element e, String attribute, int implied) {
        String value = Dom.attr(e, attribute);
        if (value == null) {
            if (implied > CellName.MAX_ROW) {
                return -1;
            }
            e.setAttribute(attribute, Integer.toString(implied));
            return implied;
        }
        return CellName.rowNumber(value.trim());
    }

    private Row insertRow(int rowNumber) {
        Element data = sheetData();
        Element row = Dom.create(doc, "row");
        row.setAttribute("r", Integer.toString(rowNumber));
        Map.Entry<Integer, Row> next = rows.higherEntry(rowNumber);
        data.insertBefore(row, next == null ? null : next.getValue().element);
        if (log.isLoggable(Level.INFO)) {
            log.info("Inserting row " + describe(row) + " at " + rowNumber);
        }
        Row added = new Row(row, rowNumber);
        added.cells = new TreeMap<>();
        rows.put(rowNumber, added);
        return added;
    }

    private Element insertCell(Row row, int column, String reference, String type) {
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
        row.element.insertBefore(cell, next == null ? Dom.child(row.element, "extLst") : next.getValue());
        // The row's span of columns is only a hint, and now perhaps a wrong one.
        row.element.removeAttribute("spans");
        widenDimension(column, row.number);
        if (log.isLoggable(Level.FINE)) {
            log.fine("Adding cell " + describe(cell) + " at " + name + "!" + reference);
        }
        row.cells.put(column, cell);
        return cell;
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
        Element root = doc.getDocumentElement();
        Element data = Dom.child(root, "sheetData");
        if (data == null) {
            data = Dom.create(doc, "sheetData");
            Dom.insertInOrder(root, data, BEFORE_SHEET_DATA);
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

    /** The cells of a range that the sheet holds, row by row. */
    public List<Element> cellsIn(int col1, int row1, int col2, int row2) {
        List<Element> found = new ArrayList<>();
        for (Row row : rows().subMap(row1, true, row2, true).values()) {
            found.addAll(cells(row).subMap(col1, true, col2, true).values());
        }
        return found;
    }

    /** The column and row of each cell of a range that the sheet holds. */
    List<int[]> placesIn(int col1, int row1, int col2, int row2) {
        List<int[]> found = new ArrayList<>();
        for (Row row : rows().subMap(row1, true, row2, true).values()) {
            for (Integer col : cells(row).subMap(col1, true, col2, true).keySet()) {
                found.add(new int[] {col, row.number});
            }
        }
        return found;
    }

    /** Every cell of the sheet, row by row in the part's order. */
    public Iterable<Element> allCells() {
        List<Element> cells = new ArrayList<>();
        Element data = Dom.child(doc.getDocumentElement(), "sheetData");
        if (data != null) {
            for (Element row : Dom.children(data, "row")) {
                cells.addAll(Dom.children(row, "c"));
            }
        }
        return cells;
    }
}
