package com.kivro.regex;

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

    /** Takes the styling options out of {@code options}; a colour or size that is not a number fails. */
    static HighlightValues take(Map<String, String> options, String[] texts) {
        String colorText = options.remove("colorRGB");
        String stylesText = options.remove("styles");
        String sizeText = options.remove("size");
        if (options.isEmpty()) {
            colorText = colorText != null ? colorText : positional(texts, 0);
            stylesText = stylesText != null ? stylesText : positional(texts, 1);
            sizeText = sizeText != null ? sizeText : positional(texts, 2);
        }
        HighlightValues values = new HighlightValues();
        // Bits above the 24 colour bits are ignored, so any decimal number that fits is accepted.
        values.color = colorText == null ? null : (int) (Long.parseLong(colorText) & 0xFFFFFF);
        values.styles = stylesText;
        values.size = sizeText == null ? null : Integer.valueOf(Integer.parseInt(sizeText));
        return values;
    }

    private static String positional(String[] texts, int position) {
        if (texts == null || position >= texts.length) {
            return null;
        }
        String text = texts[position];
        return text == null || text.isEmpty() || text.contains("=") ? null : text;
    }
}
