package com.kivro.quillet.workbook;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.logging.Level;
import java.util.logging.Logger;
import org.w3c.dom.Element;

/**
 * Finds the formulas whose stored results may no longer hold after cells were written, and
 * drops just those results: a formula whose references (through ranges, defined names, tables
 * and other formulas) cannot reach a written cell keeps its result, so readers that do not
 * compute formulas, and results no program can compute again (functions of macros and add-ins,
 * other workbooks), stay as they were. A formula that may depend on a written cell loses its
 * stored result and is marked to be calculated ({@code ca="1"}); spreadsheet programs compute
 * a formula that has no stored result when they open the workbook.
 *
 * <p>"May depend" is decided from the formula's text: a reference whose range holds a written
 * cell or a dropped result; a defined name or a table whose range does; or anything whose inputs
 * cannot be told from the text (INDIRECT, OFFSET, names the workbook does not define), which is
 * taken to depend on every cell. A reference into another workbook reads nothing a write here
 * can change; functions of macros and add-ins depend on their arguments, as spreadsheet
 * programs compute them.
 */
final class FormulaDependents {
    private static final Logger log = Logger.getLogger(FormulaDependents.class.getName());
    private static final int MAX_NAME_DEPTH = 64;

    /** A range of one sheet, corners included. */
    private record Area(WorkbookSheet sheet, int col1, int row1, int col2, int row2) {
    }

    /** A formula cell, with the ranges its result is read from and the cells it fills. */
    private static final class Formula {
        final WorkbookSheet sheet;
        final Element cell;
        final Element f;
        final Area output;
        final List<Area> inputs = new ArrayList<>();
        boolean opaque;
        boolean stale;

        Formula(WorkbookSheet sheet, Element cell, Element f, Area output) {
            this.sheet = sheet;
            this.cell = cell;
            this.f = f;
            this.output = output;
        }
    }

    private final WorkbookPackage pkg;
    private final Map<String, WorkbookSheet> sheetsByName = new HashMap<>();
    private Map<String, List<Area>> tables;
    private Map<String, List<String>> nameDefinitions;
    private final Map<String, List<Area>> resolvedNames = new HashMap<>();
    private final Set<String> opaqueNames = new HashSet<>();
    private final Set<String> resolving = new HashSet<>();

    private FormulaDependents(WorkbookPackage pkg) {
        this.pkg = pkg;
        for (WorkbookSheet sheet : pkg.sheets()) {
            sheetsByName.putIfAbsent(sheet.name().toUpperCase(Locale.ROOT), sheet);
        }
    }

    /**
     * Drops the stored results of the formulas that may depend on the written cells; returns how
     * many lost their result.
     */
    static int dropResultsDependingOn(WorkbookPackage pkg, CellSet written) {
        if (written.isEmpty()) {
            return 0;
        }
        return new FormulaDependents(pkg).drop(written);
    }

    private int drop(CellSet written) {
        List<Formula> all = formulas();
        if (all.isEmpty()) {
            return 0;
        }
        Map<WorkbookSheet, Integer> sheetNumbers = new HashMap<>();
        for (WorkbookSheet sheet : pkg.sheets()) {
            sheetNumbers.put(sheet, sheetNumbers.size());
        }
        ReaderIndex<Formula> readers = new ReaderIndex<>();
        ArrayDeque<Place> changed = new ArrayDeque<>();
        List<Formula> stale = new ArrayList<>();
        for (Formula formula : all) {
            if (formula.opaque) {
                markStale(formula, stale, changed);
            } else {
                for (Area a : formula.inputs) {
                    readers.add(sheetNumbers.get(a.sheet), a.col1, a.row1, a.col2, a.row2, formula);
                }
            }
        }
        written.forEach((sheet, col, row) -> changed.add(new Place(sheet, col, row)));
        while (!changed.isEmpty()) {
            Place cell = changed.poll();
            readers.readersOf(sheetNumbers.get(cell.sheet), cell.col, cell.row, formula -> !formula.stale,
                    formula -> markStale(formula, stale, changed));
        }
        for (Formula formula : stale) {
            dropResult(formula, written);
        }
        if (!all.isEmpty()) {
            log.info("Formula results kept: " + (all.size() - stale.size()) + "; dropped, as they may depend on a"
                    + " written cell: " + stale.size());
        }
        return stale.size();
    }

    /** A cell whose value may have changed. */
    private record Place(WorkbookSheet sheet, int col, int row) {
    }

    /** The formula's result may change, and so may whatever reads the cells it fills. */
    private static void markStale(Formula formula, List<Formula> stale, ArrayDeque<Place> changed) {
        formula.stale = true;
        stale.add(formula);
        Area out = formula.output;
        changed.add(new Place(out.sheet, out.col1, out.row1));
        for (int[] place : out.sheet.placesIn(out.col1, out.row1, out.col2, out.row2)) {
            changed.add(new Place(out.sheet, place[0], place[1]));
        }
    }

    /** The formula's result goes, and it is marked to be calculated; so do the other cells an array fills. */
    private void dropResult(Formula formula, CellSet written) {
        if (log.isLoggable(Level.FINE)) {
            log.fine("Dropping the result of formula cell " + formula.sheet.name() + "!" + formula.cell.getAttribute("r")
                    + "; it may depend on a written cell");
        }
        Area out = formula.output;
        for (Element cell : out.sheet.cellsIn(out.col1, out.row1, out.col2, out.row2)) {
            int[] at = CellName.parseReference(cell.getAttribute("r"));
            // A value written into the array's range is the caller's, not the array's.
            if (Dom.child(cell, "f") == null && at != null && !written.contains(out.sheet, at[0], at[1])) {
                removeValue(cell);
            }
        }
        removeValue(formula.cell);
        formula.f.setAttribute("ca", "1");
        formula.sheet.changed(formula.cell);
    }

    private static void removeValue(Element cell) {
        Element v;
        while ((v = Dom.child(cell, "v")) != null) {
            cell.removeChild(v);
        }
        // The type names the kind of the stored result; without one it means nothing.
        cell.removeAttribute("t");
    }

    // ---- Collecting formulas ----------------------------------------------------------------

    private List<Formula> formulas() {
        List<Formula> all = new ArrayList<>();
        for (WorkbookSheet sheet : pkg.sheets()) {
            Map<String, Element> masters = new HashMap<>();
            List<Element> cells = new ArrayList<>();
            for (Element cell : sheet.formulaCells()) {
                Element f = Dom.child(cell, "f");
                if (f == null) {
                    continue;
                }
                cells.add(cell);
                if ("shared".equals(f.getAttribute("t")) && f.hasAttribute("ref") && !f.getTextContent().isEmpty()) {
                    masters.putIfAbsent(f.getAttribute("si"), cell);
                }
            }
            Map<Element, FormulaReferences> parsed = new HashMap<>();
            for (Element cell : cells) {
                all.add(formula(sheet, cell, masters, parsed));
            }
        }
        return all;
    }

    private Formula formula(WorkbookSheet sheet, Element cell, Map<String, Element> masters,
            Map<Element, FormulaReferences> parsed) {
        Element f = Dom.child(cell, "f");
        int[] at = CellName.parseReference(cell.getAttribute("r"));
        Area output = at == null ? null : new Area(sheet, at[0], at[1], at[0], at[1]);
        String type = f.getAttribute("t");
        if (type.equals("array")) {
            Area range = range(sheet, f.getAttribute("ref"));
            if (range != null) {
                output = range;
            }
        }
        if (output == null) {
            // A formula cell without a place: it cannot be read as depending on anything known.
            Formula formula = new Formula(sheet, cell, f, new Area(sheet, 1, 1, 1, 1));
            formula.opaque = true;
            return formula;
        }
        Formula formula = new Formula(sheet, cell, f, output);
        Element source = cell;
        int dCol = 0;
        int dRow = 0;
        if (type.equals("shared") && f.getTextContent().isEmpty()) {
            source = masters.get(f.getAttribute("si"));
            int[] origin = source == null ? null : CellName.parseReference(source.getAttribute("r"));
            if (origin == null) {
                formula.opaque = true;
                return formula;
            }
            dCol = at[0] - origin[0];
            dRow = at[1] - origin[1];
        } else if (type.equals("dataTable")) {
            formula.opaque = true;
            return formula;
        }
        Element sourceF = Dom.child(source, "f");
        FormulaReferences refs = parsed.computeIfAbsent(sourceF, e -> FormulaReferences.parse(e.getTextContent()));
        addInputs(formula, refs, sheet, dCol, dRow);
        return formula;
    }

    /** The references, names and tables of a text as ranges the formula reads. */
    private void addInputs(Formula formula, FormulaReferences refs, WorkbookSheet sheet, int dCol, int dRow) {
        if (refs.opaque) {
            formula.opaque = true;
            return;
        }
        for (FormulaReferences.Ref ref : refs.refs) {
            if (ref.external) {
                continue; // a write here cannot change another workbook
            }
            WorkbookSheet target = ref.sheet == null ? sheet : sheetsByName.get(ref.sheet.toUpperCase(Locale.ROOT));
            if (target == null) {
                // A name's reference without a sheet follows the cell it is used from; a sheet
                // this workbook lacks may be one the program shows under a name it spells otherwise.
                formula.opaque = true;
                return;
            }
            formula.inputs.add(area(target, ref, dCol, dRow));
        }
        for (String name : refs.names) {
            List<Area> areas = name(name);
            if (areas == null) {
                formula.opaque = true;
                return;
            }
            formula.inputs.addAll(areas);
        }
        for (String table : refs.tables) {
            List<Area> areas = tables().get(table);
            if (areas == null) {
                formula.opaque = true;
                return;
            }
            formula.inputs.addAll(areas);
        }
    }

    /** The range a reference reads from a cell moved by the offsets; moved corners may cross. */
    private static Area area(WorkbookSheet sheet, FormulaReferences.Ref ref, int dCol, int dRow) {
        int c1 = 1;
        int c2 = CellName.MAX_COLUMN;
        int r1 = 1;
        int r2 = CellName.MAX_ROW;
        if (ref.kind != FormulaReferences.Kind.ROWS) {
            c1 = move(ref.col1, ref.absCol1, dCol, CellName.MAX_COLUMN);
            c2 = move(ref.col2, ref.absCol2, dCol, CellName.MAX_COLUMN);
        }
        if (ref.kind != FormulaReferences.Kind.COLUMNS) {
            r1 = move(ref.row1, ref.absRow1, dRow, CellName.MAX_ROW);
            r2 = move(ref.row2, ref.absRow2, dRow, CellName.MAX_ROW);
        }
        return new Area(sheet, Math.min(c1, c2), Math.min(r1, r2), Math.max(c1, c2), Math.max(r1, r2));
    }

    private static int move(int value, boolean absolute, int by, int max) {
        return absolute ? value : Math.max(1, Math.min(max, value + by));
    }

    /** A range such as "A1:C3" or "B2" of the sheet, or null. */
    private static Area range(WorkbookSheet sheet, String ref) {
        String[] corners = ref.split(":");
        int[] from = CellName.parseReference(corners[0].replace("$", ""));
        int[] to = corners.length == 2 ? CellName.parseReference(corners[1].replace("$", "")) : from;
        if (from == null || to == null || corners.length > 2) {
            return null;
        }
        return new Area(sheet, Math.min(from[0], to[0]), Math.min(from[1], to[1]), Math.max(from[0], to[0]),
                Math.max(from[1], to[1]));
    }

    // ---- Names and tables -------------------------------------------------------------------

    /**
     * The ranges a defined name stands for, every definition of it (whatever sheet it is scoped
     * to) taken together; null when the name is not defined or cannot be read as ranges.
     */
    private List<Area> name(String name) {
        if (resolvedNames.containsKey(name)) {
            return resolvedNames.get(name);
        }
        if (opaqueNames.contains(name) || resolving.size() >= MAX_NAME_DEPTH || !resolving.add(name)) {
            return null; // not readable, defined through itself, or through too long a chain of names
        }
        if (nameDefinitions == null) {
            nameDefinitions = pkg.definedNames();
        }
        List<String> definitions = nameDefinitions.get(name);
        List<Area> areas = definitions == null ? null : new ArrayList<>();
        if (definitions != null) {
            Formula collector = new Formula(null, null, null, null);
            for (String definition : definitions) {
                addInputs(collector, FormulaReferences.parse(definition), null, 0, 0);
                if (collector.opaque) {
                    areas = null;
                    break;
                }
            }
            if (areas != null) {
                areas.addAll(collector.inputs);
            }
        }
        resolving.remove(name);
        if (areas == null) {
            opaqueNames.add(name);
        } else {
            resolvedNames.put(name, areas);
        }
        return areas;
    }

    private Map<String, List<Area>> tables() {
        if (tables == null) {
            tables = new HashMap<>();
            for (WorkbookSheet sheet : pkg.sheets()) {
                for (Map.Entry<String, String> table : pkg.tableRanges(sheet).entrySet()) {
                    Area range = range(sheet, table.getValue());
                    if (range != null) {
                        tables.computeIfAbsent(table.getKey(), k -> new ArrayList<>()).add(range);
                    }
                }
            }
        }
        return tables;
    }
}
