package com.kivro.regex;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.PluginUtils;
import com.kivro.plinth.types.FMCharacterStyle;
import com.kivro.plinth.types.FMText;
import java.util.Map;
import java.util.StringJoiner;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.regex.PatternSyntaxException;

/** Match, replace and highlight with regular expressions. Keeps nothing between calls. */
public class RegExPlugin {
    private static final String EMPTY_PATTERN = "The regular expression was empty.";
    private static final int HIGHLIGHT_COLOR = 0x0000FF;
    private static final String HIGHLIGHT_FACES = "bold";

    /** Every match, in order, one per paragraph; a line feed inside a match stays as it is. */
    public FMText regexMatchAll(String text, String regex, String[] flags) throws FeedbackException {
        if (text == null) {
            return new FMText("");
        }
        if (regex == null) {
            throw new FeedbackException(EMPTY_PATTERN);
        }
        Pattern pattern = compile(regex, RegexFlags.resolve(options(flags), false));
        String matches = PatternRunner.run(text, bounded -> {
            StringJoiner joined = new StringJoiner("\r");
            Matcher match = pattern.matcher(bounded);
            while (match.find()) {
                joined.add(match.group());
            }
            return joined.toString();
        });
        return new FMText(matches);
    }

    /**
     * Replaces every match. With a colour, styles or size the replacements are styled; a
     * replacement naming a group the pattern lacks gives the "Invalid replacement pattern" text.
     */
    public FMText regexReplaceAll(String text, String regex, String replacement, String[] additionalParameters)
            throws FeedbackException {
        String subject = text == null ? "" : text;
        if (regex == null) {
            if (subject.isEmpty()) {
                return new FMText("");
            }
            throw new FeedbackException(EMPTY_PATTERN);
        }
        Map<String, String> options = options(additionalParameters);
        int flags = RegexFlags.resolve(options, false);
        HighlightValues values = HighlightValues.take(options, additionalParameters);
        Pattern pattern = compile(regex, flags);
        Replacement parsed;
        try {
            parsed = Replacement.parse(replacement == null ? "" : replacement, pattern.matcher("").groupCount());
        } catch (Replacement.InvalidGroupException e) {
            return new FMText("Invalid replacement pattern: " + e.getMessage());
        }
        ReplacedText replaced = PatternRunner.run(subject, bounded -> ReplacedText.replaceAll(pattern, bounded, parsed));
        // One for one, so the noted ranges still fit.
        FMText result = new FMText(replaced.text.replace('\n', '\r'));
        if (values.any()) {
            StyledRanges ranges = new StyledRanges();
            for (int[] range : replaced.replacements) {
                ranges.add(range[0], range[0] + range[1]);
            }
            if (!ranges.isEmpty()) {
                ranges.applyTo(result, styleOf(values));
            }
        }
        return result;
    }

    /**
     * Styles every match inside the argument's own text, blue and bold unless told otherwise,
     * and returns that text. Paragraph breaks are carriage returns here, as FileMaker keeps them.
     */
    public FMText regexHighlight(FMText text, String regex, String[] additionalParameters) throws FeedbackException {
        long length = text == null ? 0 : text.getTextLength();
        if (length == 0 || regex == null) {
            return text;
        }
        Map<String, String> options = options(additionalParameters);
        int flags = RegexFlags.resolve(options, true);
        HighlightValues values = HighlightValues.take(options, additionalParameters);
        if (values.color == null) {
            values.color = HIGHLIGHT_COLOR;
        }
        if (values.styles == null) {
            values.styles = HIGHLIGHT_FACES;
        }
        Pattern pattern = compile(regex, flags);
        char[] characters = new char[Math.toIntExact(length)];
        text.readCharArray(0, characters, 0, characters.length);
        StyledRanges matches = PatternRunner.run(new String(characters), bounded -> {
            StyledRanges found = new StyledRanges();
            Matcher match = pattern.matcher(bounded);
            while (match.find()) {
                found.add(match.start(), match.end());
            }
            return found;
        });
        if (!matches.isEmpty()) {
            matches.applyTo(text, styleOf(values));
        }
        return text;
    }

    private static Map<String, String> options(String[] texts) {
        return PluginUtils.convertKeyValuesToCaseInsensitiveMap(texts, false);
    }

    private static Pattern compile(String regex, int flags) throws FeedbackException {
        try {
            return Pattern.compile(regex, flags);
        } catch (PatternSyntaxException e) {
            throw new FeedbackException("Invalid regular expression: " + regex, e);
        }
    }

    /** Parts not given stay unset; the colour goes in with alpha 0. */
    private static FMCharacterStyle styleOf(HighlightValues values) {
        FMCharacterStyle style = new FMCharacterStyle();
        if (values.color != null) {
            style.setColor((values.color >> 16) & 0xFF, (values.color >> 8) & 0xFF, values.color & 0xFF, 0);
        }
        if (values.size != null) {
            style.setFontSize(values.size);
        }
        if (values.styles != null) {
            style.setFaces(values.styles);
        }
        return style;
    }
}
