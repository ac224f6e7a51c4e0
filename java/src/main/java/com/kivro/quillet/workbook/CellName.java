package com.kivro.quillet.workbook;

import com.kivro.plinth.FeedbackException;

/**
 * A cell name as callers write it: an optional sheet name and "!", then column letters and a row
 * number, such as C4 or Summary!B7. Letters count in base 26 with A = 1 … Z = 26, so AA is 27.
 * Rows and columns past the largest sheet a spreadsheet program opens are refused as invalid
 * names: a cell out there would make the saved workbook unreadable.
 */
public final class CellName {
    public static final int MAX_ROW = 1_048_576;
    public static final int MAX_COLUMN = 16_384;

    /** The sheet name, or null for the first sheet. */
    public final String sheet;
    public final int column;
    public final int row;

    private CellName(String sheet, int column, int row) {
        this.sheet = sheet;
        this.column = column;
        this.row = row;
    }

    /**
     * Reads "Sheet!C4" or "C4": the sheet is everything before the last "!" (not empty), the
     * reference ASCII letters then ASCII digits. Scanned by hand: names are parsed at every read
     * and write.
     */
    public static CellName parse(String name) throws FeedbackException {
        int bang = name.lastIndexOf('!');
        String sheet = null;
        if (bang >= 0) {
            sheet = name.substring(0, bang);
            if (sheet.isEmpty() || sheet.indexOf('!') >= 0) {
                throw invalid(name);
            }
        }
        int start = bang + 1;
        int digits = start;
        long column = 0;
        while (digits < name.length() && isAsciiLetter(name.charAt(digits))) {
            column = Math.min(column * 26 + (Character.toUpperCase(name.charAt(digits)) - 'A' + 1), MAX_COLUMN + 1L);
            digits++;
        }
        long row = 0;
        for (int i = digits; i < name.length(); i++) {
            char c = name.charAt(i);
            if (c < '0' || c > '9') {
                throw invalid(name);
            }
            row = Math.min(row * 10 + (c - '0'), MAX_ROW + 1L);
        }
        if (digits == start || digits == name.length() || column > MAX_COLUMN || row < 1 || row > MAX_ROW) {
            throw invalid(name);
        }
        return new CellName(sheet, (int) column, (int) row);
    }

    private static boolean isAsciiLetter(char c) {
        return c >= 'A' && c <= 'Z' || c >= 'a' && c <= 'z';
    }

    private static FeedbackException invalid(String name) {
        return new FeedbackException("Invalid cell name: " + name);
    }

    /** The column of letters in either case, or -1 past the last column. */
    public static int columnNumber(CharSequence letters) {
        int column = 0;
        for (int i = 0; i < letters.length(); i++) {
            char c = Character.toUpperCase(letters.charAt(i));
            if (c < 'A' || c > 'Z') {
                return -1;
            }
            column = column * 26 + (c - 'A' + 1);
            if (column > MAX_COLUMN) {
                return -1;
            }
        }
        return letters.length() == 0 ? -1 : column;
    }

    /** A row number of ASCII digits, or -1 when it is none or past the last row. */
    public static int rowNumber(CharSequence digits) {
        long row = 0;
        for (int i = 0; i < digits.length(); i++) {
            char c = digits.charAt(i);
            if (c < '0' || c > '9') {
                return -1;
            }
            row = row * 10 + (c - '0');
            if (row > MAX_ROW) {
                return -1;
            }
        }
        return digits.length() == 0 ? -1 : (int) row;
    }

    public static String columnLetters(int column) {
        StringBuilder letters = new StringBuilder();
        for (int n = column; n > 0; n = (n - 1) / 26) {
            letters.append((char) ('A' + (n - 1) % 26));
        }
        return letters.reverse().toString();
    }

    /**
     * The column and row of a cell reference as a sheet stores it ("C4"), or null when the text is
     * not one. Stored references are upper case; lower case is taken too.
     */
    public static int[] parseReference(String reference) {
        if (reference == null) {
            return null;
        }
        int split = 0;
        while (split < reference.length() && Character.isLetter(reference.charAt(split))) {
            split++;
        }
        int column = columnNumber(reference.substring(0, split));
        int row = rowNumber(reference.substring(split));
        return column < 1 || row < 1 ? null : new int[] {column, row};
    }

    /** The cell's reference within its sheet, upper case, such as "C4"; made when asked for. */
    public String reference() {
        return columnLetters(column) + row;
    }

    @Override
    public String toString() {
        return sheet == null ? reference() : sheet + "!" + reference();
    }
}
