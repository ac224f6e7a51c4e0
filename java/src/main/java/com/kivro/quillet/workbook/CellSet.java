package com.kivro.quillet.workbook;

import java.util.HashMap;
import java.util.Map;
import java.util.NavigableMap;
import java.util.TreeMap;
import java.util.TreeSet;

/**
 * Cells of several sheets, kept by row and column so that asking whether a range holds one of
 * them looks only at the rows that have cells, however large the range.
 */
final class CellSet {
    private final Map<WorkbookSheet, TreeMap<Integer, TreeSet<Integer>>> sheets = new HashMap<>();
    private int size;

    void add(WorkbookSheet sheet, int col, int row) {
        if (sheets.computeIfAbsent(sheet, s -> new TreeMap<>()).computeIfAbsent(row, r -> new TreeSet<>()).add(col)) {
            size++;
        }
    }

    boolean isEmpty() {
        return size == 0;
    }

    int size() {
        return size;
    }

    /** Whether a cell of the sheet lies in the range, both corners included. */
    boolean anyIn(WorkbookSheet sheet, int col1, int row1, int col2, int row2) {
        TreeMap<Integer, TreeSet<Integer>> rows = sheets.get(sheet);
        if (rows == null) {
            return false;
        }
        NavigableMap<Integer, TreeSet<Integer>> inRange = rows.subMap(row1, true, row2, true);
        for (TreeSet<Integer> cols : inRange.values()) {
            Integer col = cols.ceiling(col1);
            if (col != null && col <= col2) {
                return true;
            }
        }
        return false;
    }

    void clear() {
        sheets.clear();
        size = 0;
    }
}
