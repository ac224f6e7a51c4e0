package com.kivro.quillet.workbook;

import com.kivro.plinth.FeedbackException;
import java.math.BigDecimal;
import java.math.RoundingMode;
import java.time.Instant;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.OffsetDateTime;
import java.time.ZonedDateTime;
import java.util.Calendar;
import java.util.Date;
import java.util.EnumMap;
import java.util.Map;
import java.util.logging.Logger;
import org.w3c.dom.Element;

/**
 * Reading and writing cells of a loaded workbook: values read by their number format, values
 * written by their kind with the style rule, shared strings overwritten or added.
 */
public final class WorkbookCells {
    private static final Logger log = Logger.getLogger(WorkbookCells.class.getName());

    private final WorkbookPackage pkg;
    private final Map<DataType, Integer> styleIdsByDateType = new EnumMap<>(DataType.class);
    private WorkbookSheet worksheet;
    private boolean dirty;
    private boolean formulasChanged;

    public WorkbookCells(WorkbookPackage pkg) {
        this.pkg = pkg;
    }

    /** Some part changed since the last save. */
    public boolean dirty() {
        return dirty;
    }

    public void saved() {
        dirty = false;
    }

    /** A formula cell was overwritten since loading; never cleared. */
    public boolean formulasChanged() {
        return formulasChanged;
    }

    private SerialDates dates() {
        return new SerialDates(pkg.date1904(), java.time.ZoneId.systemDefault());
    }

    // ---- Finding ----------------------------------------------------------------------------

    private Element find(String name, boolean create, String type) throws FeedbackException {
        CellName cell = CellName.parse(name);
        WorkbookSheet sheet;
        if (cell.sheet == null) {
            sheet = pkg.sheets().isEmpty() ? null : pkg.sheets().iterator().next();
        } else {
            sheet = pkg.sheet(cell.sheet);
        }
        if (sheet == null) {
            throw new FeedbackException("No such sheet: " + name);
        }
        worksheet = sheet;
        return sheet.cell(cell.row, cell.column, cell.reference, create, type);
    }

    // ---- Reading ----------------------------------------------------------------------------

    /** The cell's value: text, a number, a date, or null for no value. */
    public Object read(String name) throws FeedbackException {
        Element cell = find(name, false, null);
        if (cell == null) {
            return null;
        }
        String type = cell.getAttribute("t");
        Element v = Dom.child(cell, "v");
        String stored = v == null ? null : v.getTextContent();
        switch (type) {
            case "s": {
                if (stored == null || stored.isEmpty()) {
                    return null;
                }
                Long index = WorkbookStyles.parseId(stored);
                String text = index == null ? null : pkg.sharedStrings().text(index);
                if (text == null) {
                    throw new FeedbackException("The cell " + name + " points to shared text " + stored
                            + ", which the workbook does not have");
                }
                return text;
            }
            case "str":
                return stored == null ? null : CellText.decode(stored);
            case "inlineStr": {
                Element inline = Dom.child(cell, "is");
                return inline == null ? null : SharedStrings.itemText(inline);
            }
            default:
                break;
        }
        if (stored == null || stored.isEmpty()) {
            return null;
        }
        if (type.equals("e") || type.equals("d")) {
            // An error code such as #DIV/0!, or a date already in words: shown as stored.
            return stored;
        }
        return byFormat(name, stored, readingOf(cell));
    }

    private NumberFormats.Reading readingOf(Element cell) {
        String s = cell.getAttribute("s");
        Long style = s.isEmpty() ? Long.valueOf(0) : WorkbookStyles.parseId(s);
        Long numFmtId = style == null || style < 0 || style > Integer.MAX_VALUE ? null
                : pkg.styles().numFmtId(style.intValue());
        if (numFmtId == null) {
            log.warning("Invalid style id: " + s);
            return NumberFormats.Reading.TEXT;
        }
        return NumberFormats.reading(numFmtId, pkg.styles());
    }

    private Object byFormat(String name, String stored, NumberFormats.Reading reading) throws FeedbackException {
        Object value;
        switch (reading) {
            case TEXT:
                return stored;
            case NUMBER:
            case PERCENT:
                value = NumberText.parse(stored);
                break;
            case WHOLE: {
                BigDecimal number = NumberText.parse(stored);
                value = number == null ? null : number.setScale(0, RoundingMode.DOWN);
                break;
            }
            case DATE:
                value = dates().readDay(stored);
                break;
            default:
                value = dates().read(stored);
                break;
        }
        if (value == null) {
            String as = reading == NumberFormats.Reading.DATE || reading == NumberFormats.Reading.TIME
                    || reading == NumberFormats.Reading.TIMESTAMP ? "a date" : "a number";
            throw new FeedbackException("The value " + stored + " of cell " + name + " cannot be read as " + as);
        }
        return value;
    }

    // ---- Writing ----------------------------------------------------------------------------

    /** Writes a value by its kind: time, date, timestamp, number, boolean, else text. */
    public void write(String name, Object value) throws FeedbackException {
        SerialDates dates = dates();
        if (isTime(value)) {
            writeNumber(name, dates.time(localDateTime(value, dates).toLocalTime()), DataType.Time);
        } else if (isDate(value)) {
            writeNumber(name, dates.date(localDateTime(value, dates).toLocalDate()), DataType.Date);
        } else if (isTimestamp(value)) {
            writeNumber(name, dates.timestamp(localDateTime(value, dates)), DataType.Timestamp);
        } else if (value instanceof Number) {
            String text = NumberText.forCell((Number) value);
            if (text == null) {
                throw new FeedbackException("The number " + value + " cannot be stored in a cell");
            }
            writeNumber(name, text, DataType.Number);
        } else if (value instanceof Boolean) {
            Element cell = find(name, true, "b");
            setStored(cell, "b", (Boolean) value ? "1" : "0");
        } else {
            writeText(name, value == null ? "" : String.valueOf(value));
        }
        dirty = true;
    }

    private static boolean isTime(Object value) {
        return value instanceof java.sql.Time || value instanceof LocalTime;
    }

    private static boolean isDate(Object value) {
        return value instanceof java.sql.Date || value instanceof LocalDate;
    }

    private static boolean isTimestamp(Object value) {
        return value instanceof Date || value instanceof LocalDateTime || value instanceof Instant
                || value instanceof ZonedDateTime || value instanceof OffsetDateTime || value instanceof Calendar;
    }

    /** The wall-clock date and time of a value in the host's time zone. */
    private static LocalDateTime localDateTime(Object value, SerialDates dates) {
        Instant instant;
        if (value instanceof LocalTime) {
            return dates.epoch().atTime((LocalTime) value);
        } else if (value instanceof LocalDate) {
            return ((LocalDate) value).atStartOfDay();
        } else if (value instanceof LocalDateTime) {
            return (LocalDateTime) value;
        } else if (value instanceof Date) {
            // java.sql dates refuse toInstant(); their milliseconds are the same moment.
            instant = Instant.ofEpochMilli(((Date) value).getTime());
        } else if (value instanceof Calendar) {
            instant = ((Calendar) value).toInstant();
        } else if (value instanceof ZonedDateTime) {
            instant = ((ZonedDateTime) value).toInstant();
        } else if (value instanceof OffsetDateTime) {
            instant = ((OffsetDateTime) value).toInstant();
        } else {
            instant = (Instant) value;
        }
        return LocalDateTime.ofInstant(instant, dates.zone());
    }

    private void writeNumber(String name, String text, DataType kind) throws FeedbackException {
        Element cell = find(name, true, "n");
        setStored(cell, "n", text);
        applyStyleRule(cell, kind);
    }

    /**
     * A cell with a style keeps it; else it takes the style of its column's definition when that
     * has one; else the cell format this model made for the kind, made on first need.
     */
    private void applyStyleRule(Element cell, DataType kind) {
        String s = cell.getAttribute("s");
        if (!s.isEmpty() && !s.equals("0")) {
            return;
        }
        int[] ref = CellName.parseReference(cell.getAttribute("r"));
        long columnStyle = ref == null ? 0 : worksheet.columnStyle(ref[0]);
        if (columnStyle != 0) {
            cell.setAttribute("s", Long.toString(columnStyle));
            return;
        }
        Integer created = styleIdsByDateType.get(kind);
        if (created == null) {
            created = pkg.styles().addCellFormat(kind.numFmtId);
            styleIdsByDateType.put(kind, created);
        }
        cell.setAttribute("s", Integer.toString(created));
    }

    /**
     * Text goes into the cell's shared-string item when it already points to one (so every cell
     * sharing that item shows the new text), else into a new item at the end.
     */
    private void writeText(String name, String text) throws FeedbackException {
        Element cell = find(name, true, "s");
        SharedStrings strings = pkg.sharedStrings();
        Integer index = null;
        if (cell.getAttribute("t").equals("s")) {
            Element v = Dom.child(cell, "v");
            Long current = v == null ? null : WorkbookStyles.parseId(v.getTextContent());
            if (current != null && current >= 0 && current < strings.size()) {
                index = current.intValue();
                strings.overwrite(index, text);
            }
        }
        if (index == null) {
            index = strings.add(text);
        }
        setStored(cell, "s", Integer.toString(index));
    }

    /** Gives the cell its type and stored value; a formula, an inline string and an old value go. */
    private void setStored(Element cell, String type, String stored) {
        if (type.equals("n")) {
            cell.removeAttribute("t");
        } else {
            cell.setAttribute("t", type);
        }
        Element formula = Dom.child(cell, "f");
        if (formula != null) {
            removeFormula(cell, formula);
        }
        for (String old : new String[] {"v", "is"}) {
            Element e;
            while ((e = Dom.child(cell, old)) != null) {
                cell.removeChild(e);
            }
        }
        Element v = Dom.create(cell.getOwnerDocument(), "v");
        v.setTextContent(stored);
        cell.insertBefore(v, cell.getFirstChild());
    }

    /**
     * Removes a cell's formula. When the cell holds the text of a formula that other cells share,
     * those cells keep their last values instead: without the text their formulas mean nothing,
     * and a spreadsheet program refuses them.
     */
    private void removeFormula(Element cell, Element formula) {
        cell.removeChild(formula);
        formulasChanged = true;
        String si = formula.getAttribute("si");
        if ("shared".equals(formula.getAttribute("t")) && !si.isEmpty() && formula.hasAttribute("ref")) {
            for (Element other : worksheet.allCells()) {
                Element f = Dom.child(other, "f");
                if (f != null && "shared".equals(f.getAttribute("t")) && si.equals(f.getAttribute("si"))) {
                    other.removeChild(f);
                    log.info("Formula of cell " + other.getAttribute("r") + " shared with " + cell.getAttribute("r")
                            + " removed; the cell keeps its value");
                }
            }
        }
    }
}
