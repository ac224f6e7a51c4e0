package com.kivro.quillet.workbook;

/**
 * Text as workbook parts carry it. Spreadsheet programs write a character that XML cannot hold
 * as "_x" + four hex digits + "_" (a carriage return as _x000D_), and read such a sequence back as
 * that character; an underscore that would start one is itself written as _x005F_.
 */
public final class CellText {
    private CellText() {
    }

    /** The text a stored text stands for. */
    public static String decode(String stored) {
        if (stored.indexOf("_x") < 0) {
            return stored;
        }
        StringBuilder out = new StringBuilder(stored.length());
        int i = 0;
        while (i < stored.length()) {
            if (isEscape(stored, i)) {
                out.append((char) Integer.parseInt(stored.substring(i + 2, i + 6), 16));
                i += 7;
            } else {
                out.append(stored.charAt(i++));
            }
        }
        return out.toString();
    }

    /**
     * The text to store for a value: characters below 32 other than tab, line feed and carriage
     * return become spaces, as do those XML cannot carry at all (unpaired surrogates, U+FFFE and
     * U+FFFF); an underscore that a reader would take as the start of an escape is escaped.
     */
    public static String encode(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < 32 && c != '\t' && c != '\n' && c != '\r' || c == 0xFFFE || c == 0xFFFF) {
                out.append(' ');
            } else if (Character.isHighSurrogate(c) && i + 1 < text.length()
                    && Character.isLowSurrogate(text.charAt(i + 1))) {
                out.append(c).append(text.charAt(++i));
            } else if (Character.isSurrogate(c)) {
                out.append(' ');
            } else if (c == '_' && isEscape(text, i)) {
                out.append("_x005F_");
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    private static boolean isEscape(String s, int i) {
        if (i + 7 > s.length() || s.charAt(i) != '_' || s.charAt(i + 1) != 'x' || s.charAt(i + 6) != '_') {
            return false;
        }
        for (int k = i + 2; k < i + 6; k++) {
            if (Character.digit(s.charAt(k), 16) < 0) {
                return false;
            }
        }
        return true;
    }
}
