package com.kivro.plinth.types;

import com.kivro.plinth.PluginContext;
import java.awt.Color;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/** Colours as a FileMaker user writes them: a code (#FF0000, 16711680), rgb(255, 0, 0) or a name. */
final class ColorConverter implements Converter {
    private static final Map<String, Color> NAMES = Map.ofEntries(Map.entry("BLACK", Color.BLACK),
            Map.entry("BLUE", Color.BLUE), Map.entry("CYAN", Color.CYAN), Map.entry("DARK_GRAY", Color.DARK_GRAY),
            Map.entry("GRAY", Color.GRAY), Map.entry("GREEN", Color.GREEN), Map.entry("LIGHT_GRAY", Color.LIGHT_GRAY),
            Map.entry("MAGENTA", Color.MAGENTA), Map.entry("ORANGE", Color.ORANGE), Map.entry("PINK", Color.PINK),
            Map.entry("RED", Color.RED), Map.entry("WHITE", Color.WHITE), Map.entry("YELLOW", Color.YELLOW));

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
            try {
                return Color.decode(text);
            } catch (NumberFormatException e) {
                throw new IllegalArgumentException(text + " is not a valid color format", e);
            }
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

    /** Opaque like the codes and names: rgb(255, 0, 0) is the same red as #FF0000. */
    private static Color rgb(String text) {
        List<Integer> numbers = new ArrayList<>();
        for (String part : text.split("\\D+")) {
            if (!part.isEmpty() && numbers.size() < 3) {
                try {
                    numbers.add(Integer.parseInt(part));
                } catch (NumberFormatException e) {
                    throw new IllegalArgumentException(text + " is not a valid color format", e);
                }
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
