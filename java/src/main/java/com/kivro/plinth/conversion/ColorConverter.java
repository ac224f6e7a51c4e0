package com.kivro.plinth.conversion;

import com.kivro.plinth.PluginContext;
import com.kivro.plinth.types.FMData;
import java.awt.Color;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** Colours as a FileMaker user writes them: a code (#FF0000, 16711680), rgb(255, 0, 0) or a name. */
public final class ColorConverter implements Converter {
    private static final Map<String, Color> NAMES = Map.ofEntries(Map.entry("BLACK", Color.BLACK),
            Map.entry("BLUE", Color.BLUE), Map.entry("CYAN", Color.CYAN), Map.entry("DARK_GRAY", Color.DARK_GRAY),
            Map.entry("GRAY", Color.GRAY), Map.entry("GREEN", Color.GREEN), Map.entry("LIGHT_GRAY", Color.LIGHT_GRAY),
            Map.entry("MAGENTA", Color.MAGENTA), Map.entry("ORANGE", Color.ORANGE), Map.entry("PINK", Color.PINK),
            Map.entry("RED", Color.RED), Map.entry("WHITE", Color.WHITE), Map.entry("YELLOW", Color.YELLOW));
    /** A number of rgb(...) with what would change its meaning: a minus or point before, a fraction or % after. */
    private static final Pattern RGB_PART = Pattern.compile("([-.])?([0-9]+)(\\.[0-9]*)?(%)?");

    private static final String ACCEPTED = "A colour is written as a code such as #FF0000 or #F00, a number from 0 to"
            + " 16777215, rgb(255, 0, 0), or a name: " + String.join(", ",
                    NAMES.keySet().stream().sorted().map(name -> name.toLowerCase(Locale.ROOT)).toList()) + ".";

    @Override
    public String acceptedForms() {
        return ACCEPTED;
    }

    @Override
    public boolean canConvertTo(Class<?> type) {
        return type == Color.class;
    }

    @Override
    public Object convertData(FMData raw, Class<?> type, PluginContext context) {
        if (raw.isEmpty()) {
            return null;
        }
        return parse(raw.getStringData());
    }

    static Color parse(String text) {
        if (text.isEmpty()) {
            throw new IllegalArgumentException("Unable to convert '" + text + "' to a Color");
        }
        char first = text.charAt(0);
        if (first == '#' || Character.isDigit(first)) {
            return code(text);
        }
        if (text.toLowerCase(Locale.ROOT).startsWith("rgb")) {
            return rgb(text);
        }
        Color named = NAMES.get(text.toUpperCase(Locale.ROOT));
        if (named == null) {
            throw new IllegalArgumentException("Unable to convert '" + text + "' to a Color");
        }
        return named;
    }

    /** Three hex digits read as web colours read them (#FFF is #FFFFFF). */
    private static final Pattern SHORT_HEX = Pattern.compile("#([0-9A-Fa-f])([0-9A-Fa-f])([0-9A-Fa-f])");

    /** A code past 24 bits would wrap around to another colour, so it is refused. */
    private static Color code(String text) {
        Matcher shortHex = SHORT_HEX.matcher(text);
        String full = shortHex.matches() ? "#" + shortHex.group(1).repeat(2) + shortHex.group(2).repeat(2)
                + shortHex.group(3).repeat(2) : text;
        long value;
        try {
            value = Long.decode(full);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(text + " is not a valid color format", e);
        }
        if (value < 0 || value > 0xFFFFFF) {
            throw new IllegalArgumentException(text + " is not a valid color format");
        }
        return new Color((int) value);
    }

    /**
     * Opaque like the codes and names: rgb(255, 0, 0) is the same red as #FF0000. Each of the
     * three parts must be a whole number: a sign, a fraction or a percentage would otherwise
     * lose its punctuation and read as other numbers (rgb(1.5, 2, 3) as 1, 5, 2).
     */
    private static Color rgb(String text) {
        List<Integer> numbers = new ArrayList<>();
        Matcher part = RGB_PART.matcher(text);
        while (numbers.size() < 3 && part.find()) {
            if (part.group(1) != null || part.group(3) != null || part.group(4) != null) {
                throw new IllegalArgumentException(text + " is not a valid color format");
            }
            try {
                numbers.add(Integer.parseInt(part.group(2)));
            } catch (NumberFormatException e) {
                throw new IllegalArgumentException(text + " is not a valid color format", e);
            }
        }
        try {
            if (numbers.size() < 3) {
                throw new IllegalArgumentException("three numbers needed");
            }
            return new Color(numbers.get(0), numbers.get(1), numbers.get(2));
        } catch (IllegalArgumentException e) {
            throw new IllegalArgumentException(text + " is not a valid color format", e);
        }
    }
}
