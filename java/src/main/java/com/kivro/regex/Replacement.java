package com.kivro.regex;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;

/**
 * A parsed replacement text: literal pieces and group references. "$" and digits refer to a
 * group (further digits only while the number stays within the pattern's group count), and a
 * backslash takes the next character literally. Parsing up front means a bad replacement is
 * reported the same way whether or not the pattern matches.
 */
final class Replacement {
    /** A reference to a group the pattern does not have; the call answers with a text, not a failure. */
    static final class InvalidGroupException extends Exception {
        InvalidGroupException(String message) {
            super(message);
        }
    }

    // Each piece is a String (literal) or an Integer (group number).
    private final List<Object> pieces;

    private Replacement(List<Object> pieces) {
        this.pieces = pieces;
    }

    static Replacement parse(String replacement, int groupCount) throws InvalidGroupException {
        List<Object> pieces = new ArrayList<>();
        StringBuilder literal = new StringBuilder();
        int i = 0;
        while (i < replacement.length()) {
            char c = replacement.charAt(i++);
            if (c == '\\') {
                if (i == replacement.length()) {
                    throw new IllegalArgumentException("character to be escaped is missing in replacement: " + replacement);
                }
                literal.append(replacement.charAt(i++));
            } else if (c == '$') {
                if (i == replacement.length() || !isDigit(replacement.charAt(i))) {
                    throw new IllegalArgumentException("Illegal group reference in replacement: " + replacement);
                }
                int group = replacement.charAt(i++) - '0';
                if (group > groupCount) {
                    throw new InvalidGroupException("No group " + group);
                }
                while (i < replacement.length() && isDigit(replacement.charAt(i))
                        && group * 10 + (replacement.charAt(i) - '0') <= groupCount) {
                    group = group * 10 + (replacement.charAt(i++) - '0');
                }
                if (literal.length() > 0) {
                    pieces.add(literal.toString());
                    literal.setLength(0);
                }
                pieces.add(group);
            } else {
                literal.append(c);
            }
        }
        if (literal.length() > 0) {
            pieces.add(literal.toString());
        }
        return new Replacement(pieces);
    }

    /** Appends the replacement for the current match; a group that took no part adds nothing. */
    void appendTo(StringBuilder out, Matcher match) {
        for (Object piece : pieces) {
            if (piece instanceof Integer) {
                String group = match.group((Integer) piece);
                if (group != null) {
                    out.append(group);
                }
            } else {
                out.append((String) piece);
            }
        }
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }
}
