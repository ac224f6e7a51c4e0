package com.kivro.quillet.workbook;

import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * What a formula, as a sheet part stores it (no leading "="), refers to: cells and ranges with
 * their place in the text, defined names and tables. References into other workbooks are marked
 * as such. A formula whose inputs cannot be told from its text (a reference built at run time by
 * INDIRECT or OFFSET, a range of sheets, a range whose end is computed, an unqualified table
 * column) is marked opaque: it may depend on any cell.
 */
final class FormulaReferences {
    /** Functions whose inputs are not the references among their arguments. */
    private static final Set<String> OPAQUE_FUNCTIONS = Set.of("INDIRECT", "OFFSET", "GETPIVOTDATA", "CELL", "INFO");

    enum Kind {
        CELL, AREA, COLUMNS, ROWS
    }

    /**
     * A reference to a cell, a range, whole columns or whole rows. Columns and rows count from 1;
     * whole columns leave the rows 0, whole rows leave the columns 0. {@code start} and
     * {@code end} enclose the reference in the text, without its sheet name.
     */
    static final class Ref {
        final String sheet;
        final Kind kind;
        final int col1, row1, col2, row2;
        final boolean absCol1, absRow1, absCol2, absRow2;
        final int start, end;
        /** A reference into another workbook: it moves as any other, but reads nothing of this one. */
        final boolean external;

        /** The corners as written; each corner's parts go where their order puts them (C1:$A1 is $A1:C1). */
        Ref(String sheet, Kind kind, Corner from, Corner to, int start, int end, boolean external) {
            this.sheet = sheet;
            this.external = external;
            this.kind = kind;
            boolean colsInOrder = from.col <= to.col;
            boolean rowsInOrder = from.row <= to.row;
            this.col1 = colsInOrder ? from.col : to.col;
            this.col2 = colsInOrder ? to.col : from.col;
            this.absCol1 = colsInOrder ? from.absCol : to.absCol;
            this.absCol2 = colsInOrder ? to.absCol : from.absCol;
            this.row1 = rowsInOrder ? from.row : to.row;
            this.row2 = rowsInOrder ? to.row : from.row;
            this.absRow1 = rowsInOrder ? from.absRow : to.absRow;
            this.absRow2 = rowsInOrder ? to.absRow : from.absRow;
            this.start = start;
            this.end = end;
        }
    }

    /** One end of a reference: a column, a row or both, each absolute ("$") or relative. */
    private record Corner(int col, int row, boolean absCol, boolean absRow) {
    }

    final List<Ref> refs = new ArrayList<>();
    /** Defined names used, upper case. */
    final Set<String> names = new LinkedHashSet<>();
    /** Tables named by structured references, upper case. */
    final Set<String> tables = new LinkedHashSet<>();
    boolean opaque;

    private final String text;
    private int at;
    private String sheet;
    /** The next reference or name is in another workbook. */
    private boolean elsewhere;

    private FormulaReferences(String text) {
        this.text = text;
    }

    static FormulaReferences parse(String formula) {
        FormulaReferences parsed = new FormulaReferences(formula);
        parsed.scan();
        return parsed;
    }

    /**
     * The formula as it reads in a cell {@code dCol} columns right and {@code dRow} rows down:
     * relative parts of each reference move, absolute ones ("$") stay; a reference moved off the
     * sheet becomes #REF!, as a spreadsheet program writes it.
     */
    String moved(int dCol, int dRow) {
        if (dCol == 0 && dRow == 0 || refs.isEmpty()) {
            return text;
        }
        StringBuilder out = new StringBuilder(text.length() + 8);
        int copied = 0;
        for (Ref ref : refs) {
            out.append(text, copied, ref.start);
            out.append(movedRef(ref, dCol, dRow));
            copied = ref.end;
        }
        return out.append(text, copied, text.length()).toString();
    }

    private static String movedRef(Ref ref, int dCol, int dRow) {
        String from = corner(ref.kind, ref.col1, ref.absCol1, ref.row1, ref.absRow1, dCol, dRow);
        if (ref.kind == Kind.CELL) {
            return from == null ? "#REF!" : from;
        }
        String to = corner(ref.kind, ref.col2, ref.absCol2, ref.row2, ref.absRow2, dCol, dRow);
        return from == null || to == null ? "#REF!" : from + ":" + to;
    }

    /** One corner moved and written out; null when it leaves the sheet. */
    private static String corner(Kind kind, int col, boolean absCol, int row, boolean absRow, int dCol, int dRow) {
        StringBuilder out = new StringBuilder(10);
        if (kind != Kind.ROWS) {
            int c = absCol ? col : col + dCol;
            if (c < 1 || c > CellName.MAX_COLUMN) {
                return null;
            }
            out.append(absCol ? "$" : "").append(CellName.columnLetters(c));
        }
        if (kind != Kind.COLUMNS) {
            int r = absRow ? row : row + dRow;
            if (r < 1 || r > CellName.MAX_ROW) {
                return null;
            }
            out.append(absRow ? "$" : "").append(r);
        }
        return out.toString();
    }

    // ---- Scanning ---------------------------------------------------------------------------

    private void scan() {
        int n = text.length();
        while (at < n) {
            char c = text.charAt(at);
            if (c == '"') {
                skipString();
            } else if (c == '\'') {
                quotedSheet();
            } else if (c == '[') {
                // The number of another workbook ("[1]Sheet!A1"), or a table column without its table.
                int open = at;
                skipBrackets();
                if (isOtherWorkbook(text.substring(open, at))) {
                    elsewhere = true;
                } else {
                    opaque = true;
                }
                sheet = null;
            } else if (c == '#') {
                skipErrorLiteral();
                sheet = null;
            } else if (c == ':') {
                // A range whose ends are not both plain references (A1:INDEX(…), Name:Name).
                opaque = true;
                at++;
            } else if (isWordChar(c)) {
                word();
            } else {
                at++;
            }
        }
    }

    private void skipString() {
        at++;
        while (at < text.length()) {
            if (text.charAt(at) == '"') {
                if (at + 1 < text.length() && text.charAt(at + 1) == '"') {
                    at += 2;
                    continue;
                }
                at++;
                return;
            }
            at++;
        }
    }

    private void quotedSheet() {
        StringBuilder name = new StringBuilder();
        at++;
        while (at < text.length()) {
            char c = text.charAt(at);
            if (c == '\'') {
                if (at + 1 < text.length() && text.charAt(at + 1) == '\'') {
                    name.append('\'');
                    at += 2;
                    continue;
                }
                at++;
                break;
            }
            name.append(c);
            at++;
        }
        String quoted = name.toString();
        int book = quoted.startsWith("[") ? quoted.indexOf(']') + 1 : 0;
        if (book > 0 && isOtherWorkbook(quoted.substring(0, book))) {
            elsewhere = true; // another workbook: '[1]Other Sheet'!A1
        } else if (book > 0) {
            opaque = true;
        }
        if (at < text.length() && text.charAt(at) == '!' && quoted.indexOf(':') < 0) {
            sheet = quoted.substring(book);
            at++;
        } else {
            // A range of sheets ('A:C'!A1), or not a sheet at all.
            opaque = true;
            sheet = null;
        }
    }

    private void skipBrackets() {
        int depth = 0;
        while (at < text.length()) {
            char c = text.charAt(at++);
            if (c == '[') {
                depth++;
            } else if (c == ']' && --depth == 0) {
                return;
            } else if (c == '\'' && at < text.length()) {
                at++; // an escaped character inside a column name
            }
        }
    }

    private void skipErrorLiteral() {
        at++;
        while (at < text.length()) {
            char c = text.charAt(at);
            if (Character.isLetterOrDigit(c) || c == '/' || c == '_') {
                at++;
            } else {
                if (c == '!' || c == '?') {
                    at++;
                }
                return;
            }
        }
    }

    private static boolean isWordChar(char c) {
        return Character.isLetterOrDigit(c) || c == '_' || c == '\\' || c == '$' || c == '.';
    }

    private int wordEnd(int from) {
        int i = from;
        while (i < text.length() && isWordChar(text.charAt(i))) {
            i++;
        }
        // A number's exponent: 1.5E+3.
        if (i + 1 < text.length() && Character.isDigit(text.charAt(from)) && (text.charAt(i - 1) == 'E'
                || text.charAt(i - 1) == 'e') && (text.charAt(i) == '+' || text.charAt(i) == '-')) {
            i++;
            while (i < text.length() && Character.isDigit(text.charAt(i))) {
                i++;
            }
        }
        return i;
    }

    /**
     * Whether a bracketed number ("[1]") names another workbook: a write to this one cannot
     * change what is read there. [0] is this workbook itself.
     */
    private static boolean isOtherWorkbook(String brackets) {
        if (brackets.length() < 3 || !brackets.startsWith("[") || !brackets.endsWith("]")) {
            return false;
        }
        String number = brackets.substring(1, brackets.length() - 1);
        return number.chars().allMatch(Character::isDigit) && !number.chars().allMatch(c -> c == '0');
    }

    private char next(int i) {
        return i < text.length() ? text.charAt(i) : '\0';
    }

    private void word() {
        int start = at;
        int end = wordEnd(start);
        String word = text.substring(start, end);
        String scope = sheet;
        sheet = null;
        at = end;
        char after = next(end);
        boolean external = elsewhere;
        if (after != '!') {
            elsewhere = false;
        }
        if (after == '(') {
            if (OPAQUE_FUNCTIONS.contains(functionName(word))) {
                opaque = true;
            }
            return;
        }
        if (after == '!') {
            sheet = word;
            at = end + 1;
            return;
        }
        if (after == '[') {
            if (!external) {
                tables.add(word.toUpperCase(Locale.ROOT));
            }
            skipBrackets();
            return;
        }
        Corner first = corner(word);
        if (first != null && after == ':') {
            int secondEnd = wordEnd(end + 1);
            Corner second = secondEnd > end + 1 ? corner(text.substring(end + 1, secondEnd)) : null;
            if (second != null && kindOf(first) == kindOf(second) && next(secondEnd) != '!'
                    && next(secondEnd) != '(') {
                Kind kind = kindOf(first) == Kind.CELL ? Kind.AREA : kindOf(first);
                refs.add(new Ref(scope, kind, first, second, start, secondEnd, external));
                at = secondEnd;
                return;
            }
        }
        if (first != null && kindOf(first) == Kind.CELL) {
            refs.add(new Ref(scope, Kind.CELL, first, first, start, end, external));
            return;
        }
        if (Character.isDigit(word.charAt(0)) || word.charAt(0) == '.') {
            return; // a number
        }
        String upper = word.toUpperCase(Locale.ROOT);
        if (upper.equals("TRUE") || upper.equals("FALSE")) {
            return;
        }
        if (word.indexOf('$') >= 0) {
            opaque = true; // looks like a reference, but none a sheet can hold
            return;
        }
        if (!external) {
            names.add(upper);
        }
    }

    /** A function's name without the prefixes newer functions are stored with. */
    private static String functionName(String word) {
        String name = word.toUpperCase(Locale.ROOT);
        for (String prefix : new String[] {"_XLFN.", "_XLWS.", "_XLL."}) {
            if (name.startsWith(prefix)) {
                name = name.substring(prefix.length());
            }
        }
        return name;
    }

    /** Whole columns when the corner has no row, whole rows when it has no column. */
    private static Kind kindOf(Corner corner) {
        return corner.row == 0 ? Kind.COLUMNS : corner.col == 0 ? Kind.ROWS : Kind.CELL;
    }

    /** A corner: "$A$1", "A1", "$C" or "7"; null when the word is none of these. */
    private static Corner corner(String word) {
        int i = 0;
        int n = word.length();
        boolean absCol = i < n && word.charAt(i) == '$';
        if (absCol) {
            i++;
        }
        int lettersStart = i;
        while (i < n && i - lettersStart < 4 && isAsciiLetter(word.charAt(i))) {
            i++;
        }
        int col = 0;
        if (i > lettersStart) {
            col = CellName.columnNumber(word.substring(lettersStart, i));
            if (col < 1) {
                return null;
            }
        } else if (absCol) {
            // "$7": an absolute row of a row range.
            return rowOnly(word.substring(1), true);
        }
        if (i == n) {
            return col > 0 ? new Corner(col, 0, absCol, false) : null;
        }
        boolean absRow = word.charAt(i) == '$';
        if (absRow) {
            i++;
        }
        if (col == 0) {
            return absRow ? null : rowOnly(word, false);
        }
        int row = CellName.rowNumber(word.substring(i));
        return row < 1 ? null : new Corner(col, row, absCol, absRow);
    }

    private static Corner rowOnly(String digits, boolean absolute) {
        int row = CellName.rowNumber(digits);
        return row < 1 ? null : new Corner(0, row, false, absolute);
    }

    private static boolean isAsciiLetter(char c) {
        return c >= 'A' && c <= 'Z' || c >= 'a' && c <= 'z';
    }

    List<Ref> refs() {
        return Collections.unmodifiableList(refs);
    }
}
