package com.kivro.quillet.workbook;

import java.util.HashMap;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;

/** Cells of several sheets, each once. */
final class CellSet {
    private final Map<WorkbookSheet, TreeMap<Integer, TreeSet<Integer>>> sheets = new HashMap<>();
    private int size;

    void add(WorkbookSheet sheet, int col, int row) {
        if (sheets.computeIfAbsent(sheet, s -> new TreeMap<>()).computeIfAbsent(row, r -> new TreeSet<>()).add(col)) {
            size++;
        }
    }

    boolean contains(WorkbookSheet sheet, int col, int row) {
        TreeMap<Integer, TreeSet<Integer>> rows = sheets.get(sheet);
        TreeSet<Integer> cols = rows == null ? null : rows.get(row);
        return cols != null && cols.contains(col);
    }

    boolean isEmpty() {
        return size == 0;
    }

    /** A cell of a sheet, by column and row. */
    interface CellVisitor {
        void visit(WorkbookSheet sheet, int col, int row);
    }

    void forEach(CellVisitor visitor) {
        for (Map.Entry<WorkbookSheet, TreeMap<Integer, TreeSet<Integer>>> sheet : sheets.entrySet()) {
            for (Map.Entry<Integer, TreeSet<Integer>> row : sheet.getValue().entrySet()) {
                for (int col : row.getValue()) {
                    visitor.visit(sheet.getKey(), col, row.getKey());
                }
            }
        }
    }

    void clear() {
        sheets.clear();
        size = 0;
    }
}
