package com.kivro.quillet.extract;

import java.io.BufferedReader;
import java.io.IOException;

/**
 * HTML as text: its lines joined with nothing between them, every run from "<" to the next ">"
 * removed. Entities stay as written. A "<" with no ">" after it stays, as does the rest.
 */
final class HtmlText {
    private HtmlText() {
    }

    static String read(Source source) throws IOException {
        StringBuilder joined = new StringBuilder();
        try (BufferedReader lines = new BufferedReader(TextDecoding.reader(source))) {
            String line;
            while ((line = lines.readLine()) != null) {
                joined.append(line);
            }
        }
        return withoutTags(joined);
    }

    /** One pass: the text after the last ">" is never scanned twice. */
    static String withoutTags(CharSequence text) {
        StringBuilder out = new StringBuilder(text.length());
        int i = 0;
        int length = text.length();
        while (i < length) {
            char c = text.charAt(i);
            if (c != '<') {
                out.append(c);
                i++;
                continue;
            }
            int close = indexOf(text, '>', i + 1);
            if (close < 0) {
                out.append(text, i, length);
                break;
            }
            i = close + 1;
        }
        return out.toString();
    }

    private static int indexOf(CharSequence text, char wanted, int from) {
        for (int i = from; i < text.length(); i++) {
            if (text.charAt(i) == wanted) {
                return i;
            }
        }
        return -1;
    }
}
