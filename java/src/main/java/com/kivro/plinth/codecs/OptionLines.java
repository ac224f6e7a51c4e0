package com.kivro.plinth.codecs;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.StringReader;
import java.io.UncheckedIOException;
import java.util.Map;

/** Option lines, as stored file references and option arguments write them. */
public final class OptionLines {
    private static final String OPTION_SEPARATORS = "=: \t\r\n\f";

    private OptionLines() {
    }

    /**
     * Option lines: key and value split at the first of = : space tab and the line breaks.
     * Unlike properties files there are no escapes, comments or continuations, so values
     * keep backslashes and characters beyond Latin-1 as typed.
     */
    public static void load(Map<? super String, ? super String> map, String text) {
        if (text == null) {
            return;
        }
        try (BufferedReader lines = new BufferedReader(new StringReader(text))) {
            String line;
            while ((line = lines.readLine()) != null) {
                if (line.isEmpty()) {
                    continue;
                }
                String[] pair = split(line);
                if (pair != null) {
                    map.put(pair[0], pair[1]);
                }
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** Key and value split at the first separator; null when the line has none. */
    public static String[] split(String text) {
        for (int i = 0; i < text.length(); i++) {
            if (OPTION_SEPARATORS.indexOf(text.charAt(i)) >= 0) {
                return new String[] {text.substring(0, i).trim(), text.substring(i + 1).trim()};
            }
        }
        return null;
    }
}
