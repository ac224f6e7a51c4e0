package com.kivro.regex;

import com.kivro.plinth.FeedbackException;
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

    /** Matches over {@code text} (which may watch the time); copies from its plain form. */
    static ReplacedText replaceAll(Pattern pattern, CharSequence text, Replacement replacement)
            throws FeedbackException {
        String plain = text.toString();
        Matcher match = pattern.matcher(text);
        StringBuilder out = new StringBuilder(plain.length());
        List<int[]> ranges = new ArrayList<>();
        int previousEnd = 0;
        while (match.find()) {
            out.append(plain, previousEnd, match.start());
            int start = out.length();
            replacement.appendTo(out, match);
            ranges.add(new int[] {start, out.length() - start});
            previousEnd = match.end();
        }
        out.append(plain, previousEnd, plain.length());
        return new ReplacedText(out.toString(), ranges);
    }
}
