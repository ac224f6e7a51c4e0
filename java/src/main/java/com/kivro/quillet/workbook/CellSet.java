package com.kivro.quillet.workbook;

import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/** Cells of several sheets, each once; hashed, as every write adds one. */
final class CellSet {
    private final Map<WorkbookSheet, Set<Long>> sheets = new HashMap<>();
    private int size;

    /** Row and column in one number whose low bits vary with both, so hashing spreads them. */
    private static long key(int col, int row) {
        return (long) row * (CellName.MAX_COLUMN + 1) + col;
    }

    void add(WorkbookSheet sheet, int col, int row) {
        if (sheets.computeIfAbsent(sheet, s -> new HashSet<>()).add(key(col, row))) {
            size++;
        }
    }

    boolean contains(WorkbookSheet sheet, int col, int row) {
        Set<Long> cells = sheets.get(sheet);
        return cells != null && cells.contains(key(col, row));
    }

    boolean isEmpty() {
        return size == 0;
    }

    /** A cell of a sheet, by column and row. */
    interface CellVisitor {
        void visit(WorkbookSheet sheet, int col, int row);
    }

    /** Visits every cell, in no particular order. */
    void forEach(CellVisitor visitor) {
        for (Map.Entry<WorkbookSheet, Set<Long>> sheet : sheets.entrySet()) {
            for (long cell : sheet.getValue()) {
                visitor.visit(sheet.getKey(), (int) (cell % (CellName.MAX_COLUMN + 1)),
                        (int) (cell / (CellName.MAX_COLUMN + 1)));
            }
        }
    }

    void clear() {
        sheets.clear();
        size = 0;
    }
}
