package com.kivro.plinth.logging;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Arguments and options as they may appear in a log: a password option's value is "***", and a
 * long argument is cut to a short prefix followed by its full length, so neither a secret nor a
 * whole document ends up in a log file.
 */
public final class LogSafe {
    /** Characters of an argument kept in a log line. */
    public static final int PREFIX = 64;
    /** A whole log message longer than this keeps only its first PREFIX characters and its length. */
    public static final int LONGEST_MESSAGE = 4096;
    private static final Pattern PASSWORD = Pattern.compile("(?i)(password\\s*[=:\\s]\\s*)[^\\n\\r]*");

    private LogSafe() {
    }

    /** Each argument masked and cut; an array (the optional texts) element by element. */
    public static List<String> arguments(Object[] args) {
        List<String> texts = new ArrayList<>();
        if (args == null) {
            return texts;
        }
        for (Object arg : args) {
            texts.add(argument(arg));
        }
        return texts;
    }

    public static String argument(Object arg) {
        if (arg instanceof Object[]) {
            List<String> parts = new ArrayList<>();
            for (Object part : (Object[]) arg) {
                parts.add(argument(part));
            }
            return parts.toString();
        }
        return cut(masked(String.valueOf(arg)));
    }

    /** A text with the value of every "password=" (or "password:") option replaced by "***". */
    public static String masked(String text) {
        if (text == null || !mentionsPassword(text)) {
            return text;
        }
        Matcher matcher = PASSWORD.matcher(text);
        return matcher.replaceAll("$1***");
    }

    /** Whether "password" occurs in any case; every log line is asked, so nothing is copied. */
    private static boolean mentionsPassword(String text) {
        for (int at = 0, last = text.length() - 8; at <= last; at++) {
            char first = text.charAt(at);
            if ((first == 'p' || first == 'P') && text.regionMatches(true, at, "password", 0, 8)) {
                return true;
            }
        }
        return false;
    }

    /** Options for a log line, the password's value masked. */
    public static String options(Map<?, ?> options) {
        if (options == null) {
            return "{}";
        }
        StringBuilder out = new StringBuilder("{");
        for (Map.Entry<?, ?> entry : options.entrySet()) {
            if (out.length() > 1) {
                out.append(", ");
            }
            String key = String.valueOf(entry.getKey());
            String value = key.toLowerCase(Locale.ROOT).equals("password") ? "***" : String.valueOf(entry.getValue());
            out.append(key).append('=').append(cut(value));
        }
        return out.append('}').toString();
    }

    /**
     * A log message as it may be written: the last line of defence for messages that were
     * built from arguments without the helpers above.
     */
    public static String message(String text) {
        String masked = masked(text);
        if (masked == null || masked.length() <= LONGEST_MESSAGE) {
            return masked;
        }
        return cut(masked);
    }

    static String cut(String text) {
        if (text == null || text.length() <= PREFIX) {
            return text;
        }
        return text.substring(0, PREFIX) + "... (" + text.length() + " characters)";
    }
}
