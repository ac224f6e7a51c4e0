package com.kivro.regex;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** A text with every match replaced, remembering where each replacement landed. */
final class ReplacedText {
    final String text;
    /** Start and length of each replacement in {@link #text}, in order. */
    final List<int[]> replacements;

    private ReplacedText(String text, List<int[]> replacements) {
        this.text = text;
        this.replacements = replacements;
    }

    static ReplacedText replaceAll(Pattern pattern, String text, Replacement replacement) {
        Matcher match = pattern.matcher(text);
        StringBuilder out = new StringBuilder(text.length());
        List<int[]> ranges = new ArrayList<>();
        int previousEnd = 0;
        while (match.find()) {
            out.append(text, previousEnd, match.start());
            int start = out.length();
            replacement.appendTo(out, match);
            ranges.add(new int[] {start, out.length() - start});
            previousEnd = match.end();
        }
        out.append(text, previousEnd, text.length());
        return new ReplacedText(out.toString(), ranges);
    }
}
