package com.kivro.regex;

import java.util.Locale;
import java.util.Map;
import java.util.logging.Logger;
import java.util.regex.Pattern;

/** The named compile flags of the pattern functions, read from the {@code flags} option. */
final class RegexFlags {
    private static final Logger log = Logger.getLogger(RegexFlags.class.getName());
    private static final Map<String, Integer> NAMES = Map.of(
            "unixlines", Pattern.UNIX_LINES,
            "caseinsensitive", Pattern.CASE_INSENSITIVE,
            "ignorewhitespace", Pattern.COMMENTS,
            "multiline", Pattern.MULTILINE,
            "literal", Pattern.LITERAL,
            "includelineendings", Pattern.DOTALL,
            "unicodecase", Pattern.UNICODE_CASE,
            "canonicalequivalent", Pattern.CANON_EQ);

    /** Without a flags option: case-insensitive, multi-line, and the dot matches line endings. */
    static final int DEFAULT = Pattern.CASE_INSENSITIVE | Pattern.MULTILINE | Pattern.DOTALL;

    private RegexFlags() {
    }

    /**
     * The flags the option names, cut at plus signs and single white-space characters. Names
     * must be written in lower case unless {@code anyCase}; unknown names are skipped, so an
     * option naming nothing valid gives no flags at all.
     */
    static int resolve(Map<String, String> options, boolean anyCase) {
        String value = options.get("flags");
        if (value == null) {
            return DEFAULT;
        }
        int flags = 0;
        for (String part : value.split("[+\\s]")) {
            if (part.isEmpty()) {
                continue;
            }
            Integer bit = NAMES.get(anyCase ? part.toLowerCase(Locale.ROOT) : part);
            if (bit == null) {
                log.warning(part + " is not a valid regex flag");
            } else {
                flags |= bit;
            }
        }
        return flags;
    }
}
