package com.kivro.quillet.workbook;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import java.util.function.Predicate;

/**
 * Which readers read a cell, for ranges of any size: a small range in each block of the sheet it
 * touches, a tall one (whole columns, or A$1:A9999) by each of its columns, a wide one (whole
 * rows) by each of its rows, and the few larger ones on their own. Asking for
 * a cell looks at a handful of short lists, so a chain of thousands of formulas that each read
 * the one before is followed in time that grows with its length, not with its square.
 *
 * @param <R> what reads the ranges; a reader that no longer needs to be found is dropped from
 *     the lists as they are walked
 */
final class ReaderIndex<R> {
    private static final int ROW_SHIFT = 6; // blocks of 64 rows
    private static final int COL_SHIFT = 4; // and 16 columns
    private static final int MAX_BLOCKS = 64;

    /** A range of one sheet (by number) and who reads it. */
    private record Entry<R>(int col1, int row1, int col2, int row2, R reader) {
        boolean holds(int col, int row) {
            return col1 <= col && col <= col2 && row1 <= row && row <= row2;
        }
    }

    private final Map<Long, List<Entry<R>>> blocks = new HashMap<>();
    private final Map<Long, List<Entry<R>>> columns = new HashMap<>();
    private final Map<Long, List<Entry<R>>> rows = new HashMap<>();
    private final Map<Integer, List<Entry<R>>> large = new HashMap<>();

    void add(int sheet, int col1, int row1, int col2, int row2, R reader) {
        Entry<R> entry = new Entry<>(col1, row1, col2, row2, reader);
        int rb1 = row1 >> ROW_SHIFT;
        int rb2 = row2 >> ROW_SHIFT;
        int cb1 = col1 >> COL_SHIFT;
        int cb2 = col2 >> COL_SHIFT;
        long rowSpan = rb2 - rb1 + 1L;
        long colSpan = cb2 - cb1 + 1L;
        if (rowSpan * colSpan <= MAX_BLOCKS) {
            for (int rb = rb1; rb <= rb2; rb++) {
                for (int cb = cb1; cb <= cb2; cb++) {
                    blocks.computeIfAbsent(key(sheet, rb, cb), k -> new ArrayList<>()).add(entry);
                }
            }
        } else if (col2 - col1 < MAX_BLOCKS) {
            for (int col = col1; col <= col2; col++) {
                columns.computeIfAbsent(key(sheet, 0, col), k -> new ArrayList<>()).add(entry);
            }
        } else if (row2 - row1 < MAX_BLOCKS) {
            for (int row = row1; row <= row2; row++) {
                rows.computeIfAbsent(key(sheet, row, 0), k -> new ArrayList<>()).add(entry);
            }
        } else {
            large.computeIfAbsent(sheet, k -> new ArrayList<>()).add(entry);
        }
    }

    /**
     * Hands each reader of ranges that hold the cell to {@code found}, except those
     * {@code stillWanted} no longer wants, which are dropped.
     */
    void readersOf(int sheet, int col, int row, Predicate<R> stillWanted, Consumer<R> found) {
        visit(blocks.get(key(sheet, row >> ROW_SHIFT, col >> COL_SHIFT)), col, row, stillWanted, found);
        visit(columns.get(key(sheet, 0, col)), col, row, stillWanted, found);
        visit(rows.get(key(sheet, row, 0)), col, row, stillWanted, found);
        visit(large.get(sheet), col, row, stillWanted, found);
    }

    private void visit(List<Entry<R>> entries, int col, int row, Predicate<R> stillWanted,
            Consumer<R> found) {
        if (entries == null) {
            return;
        }
        int kept = 0;
        for (int i = 0; i < entries.size(); i++) {
            Entry<R> entry = entries.get(i);
            if (stillWanted.test(entry.reader)) {
                entries.set(kept++, entry);
                if (entry.holds(col, row)) {
                    found.accept(entry.reader);
                }
            }
        }
        entries.subList(kept, entries.size()).clear();
    }

    private static long key(int sheet, int row, int col) {
        return (long) sheet << 48 | (long) row << 16 | col;
    }
}
