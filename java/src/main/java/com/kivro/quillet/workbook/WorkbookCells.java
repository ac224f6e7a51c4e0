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
import java.util.HashMap;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;
import org.w3c.dom.Element;

/**
 * Reading and writing cells of a loaded workbook: values read by their number format, values
 * written by their kind with the style rule, shared strings overwritten or added.
 */
public final class WorkbookCells {
    private static final Logger log = Logger.getLogger(WorkbookCells.class.getName());

    /** Built-in h:mm:ss AM/PM; a date and time with seconds has no built-in format. */
    private static final int TIME_WITH_SECONDS = 19;
    static final String TIMESTAMP_WITH_SECONDS = "m/d/yyyy h:mm:ss";

    private final WorkbookPackage pkg;
    /** The cell formats this model made, by number format: for a kind, or like a cell's own. */
    private final Map<Integer, Integer> styleIdsByDateType = new HashMap<>();
    private final Map<Long, Integer> stylesLikeOthers = new HashMap<>();
    /** Each cell format this model made, with the one it was made like (0 for none). */
    private final Map<Long, Long> ownStyles = new HashMap<>();
    /** Cells written since the last save: formulas that read them lose their stored results. */
    private final CellSet written = new CellSet();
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
        written.clear();
    }

    /** Drops the stored results of formulas that may depend on a cell written since this was last done. */
    public void dropStaleFormulaResults() {
        FormulaDependents.dropResultsDependingOn(pkg, written);
        written.clear();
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
            if (sheet == null && cell.sheet.length() > 2 && cell.sheet.startsWith("'") && cell.sheet.endsWith("'")) {
                // Quoted as a formula quotes it: 'My Sheet'!B7, with '' for a quote in the name.
                sheet = pkg.sheet(cell.sheet.substring(1, cell.sheet.length() - 1).replace("''", "'"));
            }
        }
        if (sheet == null) {
            throw new FeedbackException("No such sheet: " + name);
        }
        worksheet = sheet;
        if (create) {
            written.add(sheet, cell.column, cell.row);
        }
        return sheet.cell(cell.row, cell.column, create, type);
    }

    // ---- Reading ----------------------------------------------------------------------------

    /** The cell's value: text, a number, a date, a time of day (a duration), or null for no value. */
    public Object read(String name) throws FeedbackException {
        Element cell = find(name, false, null);
        if (cell == null) {
            return null;
        }
        if (!written.isEmpty() && Dom.child(cell, "f") != null) {
            // A formula's stored result may be stale after a write: results that may depend on a
            // written cell go now, as they would at the next save, and such a formula reads empty.
            dropStaleFormulaResults();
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
            case TIME:
                value = SerialDates.timeOfDay(stored);
                break;
            default:
                value = dates().read(stored);
                break;
        }
        if (value == null) {
            String as = reading == NumberFormats.Reading.TIME ? "a time"
                    : reading == NumberFormats.Reading.DATE || reading == NumberFormats.Reading.TIMESTAMP ? "a date"
                    : "a number";
            throw new FeedbackException("The value " + stored + " of cell " + name + " cannot be read as " + as);
        }
        return value;
    }

    // ---- Writing ----------------------------------------------------------------------------

    /** Writes a value by its kind: time, date, timestamp, number, boolean, else text. */
    public void write(String name, Object value) throws FeedbackException {
        // Dates only: numbers and texts, the bulk of writes, need no calendar.
        SerialDates dates = isTime(value) || isDate(value) || isTimestamp(value) ? dates() : null;
        if (isTime(value)) {
            LocalTime time = localDateTime(value, dates).toLocalTime();
            writeNumber(name, dates.time(time), DataType.Time, hasSeconds(time));
        } else if (isDate(value)) {
            writeNumber(name, dates.date(localDateTime(value, dates).toLocalDate()), DataType.Date, false);
        } else if (isTimestamp(value)) {
            LocalDateTime stamp = localDateTime(value, dates);
            writeNumber(name, dates.timestamp(stamp), DataType.Timestamp, hasSeconds(stamp.toLocalTime()));
        } else if (value instanceof Number) {
            String text = NumberText.forCell((Number) value);
            if (text == null) {
                throw new FeedbackException("The number " + value + " cannot be stored in a cell");
            }
            writeNumber(name, text, DataType.Number, false);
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

    private static boolean hasSeconds(LocalTime time) {
        return time.getSecond() != 0 || time.getNano() != 0;
    }

    private void writeNumber(String name, String text, DataType kind, boolean seconds) throws FeedbackException {
        Element cell = find(name, true, "n");
        setStored(cell, "n", text);
        applyStyleRule(cell, kind, seconds);
    }

    /**
     * A cell with a style keeps it, and so does a cell of a styled column take its column's,
     * when that style shows values of the kind: a date or a time is not written into a format
     * that shows it as a bare number, so such a cell gets a format like its own (same font, fill,
     * border, alignment) with the kind's number format. Anything else takes the cell format this
     * model made for the kind. A cell format this model made counts as the one it was made like.
     */
    private void applyStyleRule(Element cell, DataType kind, boolean seconds) {
        String s = cell.getAttribute("s");
        Long style = s.isEmpty() ? Long.valueOf(0) : WorkbookStyles.parseId(s);
        if (style == null || style < 0 || style >= pkg.styles().cellFormatCount() && style != 0) {
            return; // a style this workbook does not have: left as the workbook has it
        }
        style = ownStyles.getOrDefault(style, style);
        int format = numFmtId(kind, seconds);
        if (style == 0) {
            int[] ref = CellName.parseReference(cell.getAttribute("r"));
            style = ref == null ? 0 : worksheet.columnStyle(ref[0]);
            if (style < 0 || style >= pkg.styles().cellFormatCount()) {
                style = 0L;
            }
        }
        long chosen;
        if (style != 0) {
            chosen = shows(style.intValue(), kind) ? style : styleLike(style, format);
        } else {
            chosen = styleIdsByDateType.computeIfAbsent(format, id -> own(pkg.styles().addCellFormat(id), 0));
        }
        cell.setAttribute("s", Long.toString(chosen));
    }

    /** Whether a cell format shows a value of the kind as such a value. */
    private boolean shows(int style, DataType kind) {
        int parts = pkg.styles().dateParts(style);
        switch (kind) {
            case Date:
                return (parts & NumberFormats.DATE_PART) != 0;
            case Time:
                return parts == NumberFormats.TIME_PART;
            case Timestamp:
                return parts == (NumberFormats.DATE_PART | NumberFormats.TIME_PART);
            default:
                return true;
        }
    }

    private int styleLike(long style, int numFmtId) {
        long key = style << 32 | numFmtId;
        return stylesLikeOthers.computeIfAbsent(key,
                k -> own(pkg.styles().addCellFormatLike((int) style, numFmtId), style));
    }

    private int own(int created, long like) {
        ownStyles.put((long) created, like);
        return created;
    }

    /** The number format for a kind; times and timestamps with seconds get one that shows them. */
    private int numFmtId(DataType kind, boolean seconds) {
        if (!seconds) {
            return kind.numFmtId;
        }
        if (kind == DataType.Time) {
            return TIME_WITH_SECONDS;
        }
        return kind == DataType.Timestamp ? pkg.styles().numFmtIdForCode(TIMESTAMP_WITH_SECONDS) : kind.numFmtId;
    }

    /**
     * Text goes into an item of the shared strings that holds just that text, or a new one: an
     * item is never changed, as other cells may point to it.
     */
    private void writeText(String name, String text) throws FeedbackException {
        Element cell = find(name, true, "s");
        setStored(cell, "s", Integer.toString(pkg.sharedStrings().indexOf(text)));
    }

    /** Gives the cell its type and stored value; a formula, an inline string and an old value go. */
    private void setStored(Element cell, String type, String stored) {
        if (type.equals("n")) {
            cell.removeAttribute("t");
        } else if (!type.equals(cell.getAttribute("t"))) {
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
     * each of those cells gets that text as a formula of its own, with its relative references
     * moved to where the cell stands, as a spreadsheet program moves them.
     */
    private void removeFormula(Element cell, Element formula) {
        cell.removeChild(formula);
        formulasChanged = true;
        String si = formula.getAttribute("si");
        String text = formula.getTextContent();
        if (!"shared".equals(formula.getAttribute("t")) || si.isEmpty() || text.isEmpty()) {
            return;
        }
        int[] origin = CellName.parseReference(cell.getAttribute("r"));
        FormulaReferences refs = FormulaReferences.parse(text);
        for (Element other : worksheet.formulaCells()) {
            Element f = Dom.child(other, "f");
            if (f == null || !"shared".equals(f.getAttribute("t")) || !si.equals(f.getAttribute("si"))) {
                continue;
            }
            worksheet.changed(other);
            int[] at = CellName.parseReference(other.getAttribute("r"));
            if (origin == null || at == null) {
                other.removeChild(f);
                log.info("Formula of cell " + other.getAttribute("r") + " shared with " + cell.getAttribute("r")
                        + " removed; the cell keeps its value");
                continue;
            }
            f.removeAttribute("t");
            f.removeAttribute("si");
            f.removeAttribute("ref");
            f.setTextContent(refs.moved(at[0] - origin[0], at[1] - origin[1]));
            if (log.isLoggable(Level.FINE)) {
                log.fine("Cell " + other.getAttribute("r") + " takes the formula it shared with "
                        + cell.getAttribute("r") + " as its own: " + f.getTextContent());
            }
        }
    }
}
