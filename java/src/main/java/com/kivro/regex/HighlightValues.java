package com.kivro.regex;

import com.kivro.plinth.FeedbackException;
import java.util.Map;

/**
 * The optional styling of matches: a colour (0xRRGGBB as one decimal number), face names and a
 * font size. Each comes from its option, or, when no other option was given, from the optional
 * text at its position (colour, styles, size), the older way of calling.
 */
final class HighlightValues {
    Integer color;
    String styles;
    Integer size;

    boolean any() {
        return color != null || styles != null || size != null;
    }

    /** The font sizes a character style can hold. */
    private static final int LARGEST_SIZE = 0xFFFF;

    /**
     * Takes the styling options out of {@code options}; a colour that is not a whole number, or
     * a size that is not one a character style can hold, fails with a message naming the value.
     */
    static HighlightValues take(Map<String, String> options, String[] texts) throws FeedbackException {
        String colorText = options.remove("colorRGB");
        String stylesText = options.remove("styles");
        String sizeText = options.remove("size");
        if (options.isEmpty()) {
            colorText = colorText != null ? colorText : positional(texts, 0);
            stylesText = stylesText != null ? stylesText : positional(texts, 1);
            sizeText = sizeText != null ? sizeText : positional(texts, 2);
        }
        HighlightValues values = new HighlightValues();
        values.color = colorText == null ? null : parseColor(colorText);
        values.styles = stylesText;
        values.size = sizeText == null ? null : parseSize(sizeText);
        return values;
    }

    /** The colours 0xRRGGBB can hold. */
    private static final int LARGEST_COLOR = 0xFFFFFF;

    /** A value past 24 bits would wrap around to another colour (-1 became white). */
    private static int parseColor(String text) throws FeedbackException {
        long color;
        try {
            color = Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            color = -1;
        }
        if (color < 0 || color > LARGEST_COLOR) {
            throw new FeedbackException("Invalid colorRGB '" + text + "': expected a whole number from 0 to "
                    + LARGEST_COLOR + " such as 16711680 for red (0xRRGGBB in decimal)");
        }
        return (int) color;
    }

    /** A size beyond the style's 16 bits would wrap around (-5 became 65531 points). */
    private static int parseSize(String text) throws FeedbackException {
        int size;
        try {
            size = Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            size = -1;
        }
        if (size < 0 || size > LARGEST_SIZE) {
            throw new FeedbackException("Invalid size '" + text + "': expected a whole number of points from 0 to "
                    + LARGEST_SIZE);
        }
        return size;
    }

    private static String positional(String[] texts, int position) {
        if (texts == null || position >= texts.length) {
            return null;
        }
        String text = texts[position];
        return text == null || text.isEmpty() || text.contains("=") ? null : text;
    }
}
