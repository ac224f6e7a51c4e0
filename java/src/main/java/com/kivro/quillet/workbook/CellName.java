package com.kivro.quillet.workbook;

import com.kivro.plinth.FeedbackException;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A cell name as callers write it: an optional sheet name and "!", then column letters and a row
 * number, such as C4 or Summary!B7. Letters count in base 26 with A = 1 … Z = 26, so AA is 27.
 * Rows and columns past the largest sheet a spreadsheet program opens are refused as invalid
 * names: a cell out there would make the saved workbook unreadable.
 */
public final class CellName {
    private static final Pattern PATTERN = Pattern.compile("^(([^!]+)\\!)?(([A-Za-z]+)([0-9]+))$");
    public static final int MAX_ROW = 1_048_576;
    public static final int MAX_COLUMN = 16_384;

    /** The sheet name, or null for the first sheet. */
    public final String sheet;
    public final int column;
    public final int row;
    /** The cell's reference within its sheet, upper case, such as "C4". */
    public final String reference;

    private CellName(String sheet, int column, int row) {
        this.sheet = sheet;
        this.column = column;
        this.row = row;
        this.reference = columnLetters(column) + row;
    }

    public static CellName parse(String name) throws FeedbackException {
        Matcher m = PATTERN.matcher(name);
        if (!m.matches()) {
            throw invalid(name);
        }
        int column = columnNumber(m.group(4));
        int row = rowNumber(m.group(5));
        if (column < 1 || row < 1) {
            throw invalid(name);
        }
        return new CellName(m.group(2), column, row);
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

    @Override
    public String toString() {
        return sheet == null ? reference : sheet + "!" + reference;
    }
}
