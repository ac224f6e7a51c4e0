package com.kivro.quillet.workbook;

import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.w3c.dom.Document;
import org.w3c.dom.Element;

/** The style sheet: the cell formats that cells point to, and the workbook's own number formats. */
public final class WorkbookStyles {
    static final String CONTENT_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
    static final String RELATIONSHIP_TYPE =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

    /** The style sheet's children in their fixed order. */
    private static final String[] ORDER = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
        "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};

    private final Document doc;
    private final Element root;
    private final Map<Long, String> codes = new HashMap<>();
    private Element cellXfs;
    private List<Element> formats;

    public WorkbookStyles(Document doc) {
        this.doc = doc;
        this.root = doc.getDocumentElement();
        Element numFmts = Dom.child(root, "numFmts");
        if (numFmts != null) {
            for (Element f : Dom.children(numFmts, "numFmt")) {
                String code = f.getAttribute("formatCode");
                Long id = parseId(f.getAttribute("numFmtId"));
                if (id != null && !code.isEmpty()) {
                    codes.putIfAbsent(id, code);
                }
            }
        }
        cellXfs = Dom.child(root, "cellXfs");
        formats = cellXfs == null ? List.of() : Dom.children(cellXfs, "xf");
    }

    public Document document() {
        return doc;
    }

    public int cellFormatCount() {
        return formats.size();
    }

    /**
     * The number format id of a cell format: 0 when the format names none; null when there is no
     * such cell format (only a style sheet with no cell formats gives style 0 the general format).
     */
    public Long numFmtId(int styleIndex) {
        if (styleIndex >= formats.size()) {
            return styleIndex == 0 ? 0L : null;
        }
        String id = formats.get(styleIndex).getAttribute("numFmtId");
        return id.isEmpty() ? 0L : parseId(id);
    }

    /** The workbook's own format code for the id (the first with a non-empty code), or null. */
    public String code(long numFmtId) {
        return codes.get(numFmtId);
    }

    /**
     * Appends a cell format with the number format (font, fill and border 0, number format
     * applied) and returns its index. A style sheet without cell formats first gets the plain
     * ones every workbook has at index 0 (and the font, fills and border they point to), so that
     * the cells without a style do not take the new one.
     */
    public int addCellFormat(int numFmtId) {
        if (formats.isEmpty()) {
            addDefaults();
        }
        Element xf = Dom.create(doc, "xf");
        xf.setAttribute("numFmtId", Integer.toString(numFmtId));
        xf.setAttribute("fontId", "0");
        xf.setAttribute("fillId", "0");
        xf.setAttribute("borderId", "0");
        xf.setAttribute("xfId", "0");
        xf.setAttribute("applyNumberFormat", "1");
        cellXfs.appendChild(xf);
        formats = Dom.children(cellXfs, "xf");
        cellXfs.setAttribute("count", Integer.toString(formats.size()));
        return formats.size() - 1;
    }

    /**
     * Appends a copy of a cell format (same font, fill, border, alignment and protection) that
     * shows the number format instead of its own, and returns its index.
     */
    public int addCellFormatLike(int styleIndex, int numFmtId) {
        Element xf = (Element) formats.get(styleIndex).cloneNode(true);
        xf.setAttribute("numFmtId", Integer.toString(numFmtId));
        xf.setAttribute("applyNumberFormat", "1");
        cellXfs.appendChild(xf);
        formats = Dom.children(cellXfs, "xf");
        cellXfs.setAttribute("count", Integer.toString(formats.size()));
        return formats.size() - 1;
    }

    /** The parts of a date that a cell format's number format shows ({@link NumberFormats#parts}). */
    public int dateParts(int styleIndex) {
        Long id = numFmtId(styleIndex);
        return id == null ? 0 : NumberFormats.parts(id, this);
    }

    /** The id of the workbook's own number format with the code, added when there is none. */
    public int numFmtIdForCode(String code) {
        long highest = 163; // ids below 164 are the built-in ones
        for (Map.Entry<Long, String> known : codes.entrySet()) {
            if (known.getValue().equals(code) && known.getKey() > 163 && known.getKey() <= Integer.MAX_VALUE) {
                return known.getKey().intValue();
            }
            highest = Math.max(highest, known.getKey());
        }
        int id = (int) Math.min(Integer.MAX_VALUE, highest + 1);
        Element numFmts = section("numFmts");
        numFmts.appendChild(el("numFmt", "numFmtId", Integer.toString(id), "formatCode", code));
        numFmts.setAttribute("count", Integer.toString(Dom.children(numFmts, "numFmt").size()));
        codes.put((long) id, code);
        return id;
    }

    private void addDefaults() {
        ensureFirst("fonts", "font", nest("font", el("sz", "val", "11"), el("name", "val", "Calibri")));
        ensureFirst("fills", "fill", nest("fill", el("patternFill", "patternType", "none")),
                nest("fill", el("patternFill", "patternType", "gray125")));
        ensureFirst("borders", "border",
                nest("border", el("left"), el("right"), el("top"), el("bottom"), el("diagonal")));
        ensureFirst("cellStyleXfs", "xf", el("xf", "numFmtId", "0", "fontId", "0", "fillId", "0", "borderId", "0"));
        cellXfs = section("cellXfs");
        cellXfs.appendChild(el("xf", "numFmtId", "0", "fontId", "0", "fillId", "0", "borderId", "0", "xfId", "0"));
        formats = Dom.children(cellXfs, "xf");
    }

    private void ensureFirst(String sectionName, String itemName, Element... items) {
        Element section = section(sectionName);
        if (Dom.child(section, itemName) == null) {
            for (Element item : items) {
                section.appendChild(item);
            }
            section.setAttribute("count", Integer.toString(items.length));
        }
    }

    /** The section, created in its place when missing. */
    private Element section(String name) {
        Element section = Dom.child(root, name);
        if (section == null) {
            section = Dom.create(doc, name);
            int at = Arrays.asList(ORDER).indexOf(name);
            Dom.insertInOrder(root, section, Arrays.copyOfRange(ORDER, 0, at));
        }
        return section;
    }

    /** An element with attributes given as name, value pairs. */
    private Element el(String name, String... attributes) {
        Element e = Dom.create(doc, name);
        for (int i = 0; i + 1 < attributes.length; i += 2) {
            e.setAttribute(attributes[i], attributes[i + 1]);
        }
        return e;
    }

    private Element nest(String name, Element... children) {
        Element e = Dom.create(doc, name);
        for (Element child : children) {
            e.appendChild(child);
        }
        return e;
    }

    /** A number format or style id as stored; null when it is not a whole number. */
    static Long parseId(String text) {
        if (text == null || text.isEmpty() || text.length() > 18) {
            return null;
        }
        try {
            return Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            return null;
        }
    }
}
