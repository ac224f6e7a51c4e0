package com.kivro.quillet.workbook;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Where the rows of a worksheet part lie, found by one pass over its bytes without building a
 * tree: the end of the sheetData start tag, each child of sheetData with its byte range, the row
 * number it states and whether it holds a formula, and the start of the sheetData end tag. The
 * pass reads markup only (tags, comments, processing instructions, CDATA); whether the part is
 * well-formed is for a parser to tell. A part this pass cannot lay out safely (not UTF-8, a
 * document type, no sheetData, references in a row number) gives null, and is read whole.
 */
final class SheetLayout {
    /** A child element of sheetData: its bytes, the row number it states (see {@link #NO_NUMBER}). */
    static final class Child {
        final long start;
        final long end;
        final boolean row;
        final int number;
        final boolean formula;

        Child(long start, long end, boolean row, int number, boolean formula) {
            this.start = start;
            this.end = end;
            this.row = row;
            this.number = number;
            this.formula = formula;
        }
    }

    /** No r attribute; an r that is no row number is {@link #BAD_NUMBER}. */
    static final int NO_NUMBER = 0;
    static final int BAD_NUMBER = -1;

    /** After the sheetData start tag, and where its end tag starts (both at its end when it is empty). */
    long dataStart;
    long dataEnd;
    boolean selfClosed;
    final List<Child> children = new ArrayList<>();

    private final InputStream in;
    private final byte[] buffer = new byte[1 << 16];
    private int filled;
    private int at;
    private long position;

    private SheetLayout(InputStream in) {
        this.in = in;
    }

    static SheetLayout of(Path file) throws IOException {
        try (InputStream in = Files.newInputStream(file)) {
            SheetLayout layout = new SheetLayout(in);
            return layout.scan() ? layout : null;
        }
    }

    private int next() throws IOException {
        if (at == filled) {
            filled = in.readNBytes(buffer, 0, buffer.length);
            at = 0;
            if (filled <= 0) {
                filled = 0;
                return -1;
            }
        }
        position++;
        return buffer[at++] & 0xFF;
    }

    private boolean scan() throws IOException {
        if (!utf8Declared()) {
            return false;
        }
        int depth = 0;
        boolean inData = false;
        boolean found = false;
        long childStart = 0;
        boolean childIsRow = false;
        int childNumber = NO_NUMBER;
        boolean childFormula = false;
        StringBuilder name = new StringBuilder();
        StringBuilder rValue = new StringBuilder();
        int b;
        while ((b = next()) >= 0) {
            if (b != '<') {
                continue;
            }
            long tagStart = position - 1;
            int c = next();
            if (c == '?') {
                if (!skipPast("?>")) {
                    return false;
                }
            } else if (c == '!') {
                int d = next();
                if (d == '-') {
                    if (!skipPast("-->")) {
                        return false;
                    }
                } else if (d == '[') {
                    if (!skipPast("]]>")) {
                        return false;
                    }
                } else {
                    return false; // a document type
                }
            } else if (c == '/') {
                while ((c = next()) >= 0 && c != '>') {
                    // the end tag's name: the depth tells which element ends
                }
                depth--;
                if (inData && depth == 1) {
                    dataEnd = tagStart;
                    inData = false;
                } else if (inData && depth == 2) {
                    children.add(new Child(childStart, position, childIsRow, childNumber, childFormula));
                }
            } else if (c >= 0) {
                name.setLength(0);
                rValue.setLength(0);
                int[] ends = new int[1];
                boolean hasR = startTag(c, name, rValue, depth == 2 && inData, ends);
                if (ends[0] < 0) {
                    return false;
                }
                boolean selfClosing = ends[0] == 1;
                String local = local(name);
                if (depth == 1 && !found && local.equals("sheetData")) {
                    found = true;
                    dataStart = position;
                    if (selfClosing) {
                        selfClosed = true;
                        dataEnd = position;
                    } else {
                        inData = true;
                    }
                } else if (inData && depth == 2) {
                    childStart = tagStart;
                    childIsRow = local.equals("row");
                    childFormula = false;
                    childNumber = !hasR ? NO_NUMBER : rowNumber(rValue);
                    if (hasR && rValue.indexOf("&") >= 0) {
                        return false;
                    }
                    if (selfClosing) {
                        children.add(new Child(childStart, position, childIsRow, childNumber, false));
                    }
                } else if (inData && depth == 4 && local.equals("f")) {
                    childFormula = true;
                }
                if (!selfClosing) {
                    depth++;
                }
            }
        }
        return found && !inData && depth == 0;
    }

    private static String local(StringBuilder name) {
        int colon = name.indexOf(":");
        return colon < 0 ? name.toString() : name.substring(colon + 1);
    }

    private static int rowNumber(StringBuilder value) {
        int row = CellName.rowNumber(value.toString().trim());
        return row < 1 ? BAD_NUMBER : row;
    }

    /**
     * Reads a start tag after its first character: its name, and the value of an r attribute
     * when asked. ends[0] becomes 1 for an empty-element tag, 0 for another, -1 at the end of input.
     */
    private boolean startTag(int first, StringBuilder name, StringBuilder rValue, boolean wantR, int[] ends)
            throws IOException {
        int c = first;
        while (c >= 0 && c != '>' && c != '/' && !whitespace(c)) {
            name.append((char) c);
            c = next();
        }
        boolean hasR = false;
        int previous = 0;
        StringBuilder attribute = new StringBuilder();
        while (c >= 0 && c != '>') {
            if (c == '"' || c == '\'') {
                int quote = c;
                boolean isR = wantR && attribute.toString().trim().equals("r");
                hasR |= isR;
                while ((c = next()) >= 0 && c != quote) {
                    if (isR) {
                        rValue.append((char) c);
                    }
                }
                attribute.setLength(0);
            } else if (c == '=') {
                // the name before it is complete
            } else if (!whitespace(c)) {
                attribute.append((char) c);
            }
            previous = c;
            c = next();
        }
        ends[0] = c < 0 ? -1 : previous == '/' ? 1 : 0;
        return hasR;
    }

    private static boolean whitespace(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    private boolean skipPast(String end) throws IOException {
        int matched = 0;
        int c;
        while ((c = next()) >= 0) {
            if (c == end.charAt(matched)) {
                if (++matched == end.length()) {
                    return true;
                }
            } else {
                matched = c == end.charAt(0) ? 1 : 0;
            }
        }
        return false;
    }

    /** UTF-8 (with or without its mark) as the declaration states, or no declaration at all. */
    private boolean utf8Declared() throws IOException {
        filled = in.readNBytes(buffer, 0, buffer.length);
        byte[] head = java.util.Arrays.copyOf(buffer, Math.min(filled, 512));
        int skip = head.length >= 3 && (head[0] & 0xFF) == 0xEF && (head[1] & 0xFF) == 0xBB
                && (head[2] & 0xFF) == 0xBF ? 3 : 0;
        String text = new String(head, skip, head.length - skip, StandardCharsets.ISO_8859_1);
        if (text.isEmpty() || text.charAt(0) != '<' || text.length() > 1 && text.charAt(1) == 0) {
            return false;
        }
        if (text.startsWith("<?xml")) {
            int end = text.indexOf("?>");
            if (end < 0) {
                return false;
            }
            String declaration = text.substring(0, end).replace('\'', '"');
            int at = declaration.indexOf("encoding");
            if (at >= 0) {
                int open = declaration.indexOf('"', at);
                int close = open < 0 ? -1 : declaration.indexOf('"', open + 1);
                String encoding = close < 0 ? "" : declaration.substring(open + 1, close).trim();
                if (!encoding.equalsIgnoreCase("UTF-8") && !encoding.equalsIgnoreCase("UTF8")) {
                    return false;
                }
            }
        }
        return true;
    }
}
