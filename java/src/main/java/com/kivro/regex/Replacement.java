package com.kivro.regex;

import com.kivro.plinth.FeedbackException;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;

/**
 * A parsed replacement text: literal pieces and group references. "$" and digits refer to a
 * group (further digits only while the number stays within the pattern's group count), "${name}"
 * to a named group, and a backslash takes the next character literally. Parsing up front means
 * a bad replacement is reported the same way whether or not the pattern matches; only a group
 * name can be checked no earlier than the first match.
 */
final class Replacement {
    /** A reference to a group the pattern does not have; the call answers with a text, not a failure. */
    static final class InvalidGroupException extends Exception {
        InvalidGroupException(String message) {
            super(message);
        }
    }

    /** A reference to a group by name. */
    private static final class Named {
        final String name;

        Named(String name) {
            this.name = name;
        }
    }

    private final String source;
    // Each piece is a String (literal), an Integer (group number) or a Named group.
    private final List<Object> pieces;

    private Replacement(String source, List<Object> pieces) {
        this.source = source;
        this.pieces = pieces;
    }

    static Replacement parse(String replacement, int groupCount) throws InvalidGroupException, FeedbackException {
        List<Object> pieces = new ArrayList<>();
        StringBuilder literal = new StringBuilder();
        int i = 0;
        while (i < replacement.length()) {
            char c = replacement.charAt(i++);
            if (c == '\\') {
                if (i == replacement.length()) {
                    throw invalid(replacement, "it ends in a backslash, which has nothing left to escape "
                            + "(write \\\\ for a backslash)");
                }
                literal.append(replacement.charAt(i++));
                continue;
            }
            if (c != '$') {
                literal.append(c);
                continue;
            }
            Object reference;
            if (i < replacement.length() && replacement.charAt(i) == '{') {
                int close = replacement.indexOf('}', i + 1);
                if (close < 0) {
                    throw invalid(replacement, "the group name after ${ is not closed with }");
                }
                String name = replacement.substring(i + 1, close);
                if (!isGroupName(name)) {
                    throw invalid(replacement, "'" + name + "' is not a group name (a letter, then letters "
                            + "and digits)");
                }
                reference = new Named(name);
                i = close + 1;
            } else if (i < replacement.length() && isDigit(replacement.charAt(i))) {
                int group = replacement.charAt(i++) - '0';
                if (group > groupCount) {
                    throw new InvalidGroupException("No group " + group);
                }
                while (i < replacement.length() && isDigit(replacement.charAt(i))
                        && group * 10 + (replacement.charAt(i) - '0') <= groupCount) {
                    group = group * 10 + (replacement.charAt(i++) - '0');
                }
                reference = group;
            } else {
                throw invalid(replacement, "a $ must be followed by a group number or {name} "
                        + "(write \\$ for a dollar sign)");
            }
            if (literal.length() > 0) {
                pieces.add(literal.toString());
                literal.setLength(0);
            }
            pieces.add(reference);
        }
        if (literal.length() > 0) {
            pieces.add(literal.toString());
        }
        return new Replacement(replacement, pieces);
    }

    /**
     * Appends the replacement for the current match; a group that took no part adds nothing.
     * A name the pattern does not have fails with a message naming it.
     */
    void appendTo(StringBuilder out, Matcher match) throws FeedbackException {
        for (Object piece : pieces) {
            String group;
            if (piece instanceof Integer) {
                group = match.group((Integer) piece);
            } else if (piece instanceof Named) {
                String name = ((Named) piece).name;
                try {
                    group = match.group(name);
                } catch (IllegalArgumentException e) {
                    throw invalid(source, "the pattern has no group named '" + name + "'");
                }
            } else {
                group = (String) piece;
            }
            if (group != null) {
                out.append(group);
            }
        }
    }

    private static FeedbackException invalid(String replacement, String why) {
        return new FeedbackException("Invalid replacement '" + replacement + "': " + why);
    }

    private static boolean isGroupName(String name) {
        if (name.isEmpty() || !isAsciiLetter(name.charAt(0))) {
            return false;
        }
        for (int i = 1; i < name.length(); i++) {
            if (!isAsciiLetter(name.charAt(i)) && !isDigit(name.charAt(i))) {
                return false;
            }
        }
        return true;
    }

    private static boolean isAsciiLetter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }
}
