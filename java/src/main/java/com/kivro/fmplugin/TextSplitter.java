package com.kivro.fmplugin;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Cuts texts into the items the difference routine compares. Trailing empty lines are dropped,
 * so a text that ends in line breaks compares as if it did not; an empty text is one empty line.
 */
final class TextSplitter {
    /** Stands for a line break inside a list of words. */
    static final String MARKER = "\r";

    private TextSplitter() {
    }

    static List<String> lines(String text) {
        return Arrays.asList(text.split("\n"));
    }

    /**
     * Every single space cuts, so two spaces in a row leave an empty word between them, and a
     * space at the end of the line an empty word after it: no space of the line is lost.
     */
    static List<String> words(String line) {
        return Arrays.asList(line.split(" ", -1));
    }

    /** The words of several lines with a marker between consecutive lines. */
    static List<String> wordsBetweenLines(List<String> lines) {
        List<String> words = new ArrayList<>();
        for (int i = 0; i < lines.size(); i++) {
            if (i > 0) {
                words.add(MARKER);
            }
            words.addAll(words(lines.get(i)));
        }
        return words;
    }

    /** The words of several lines with a marker after every line, the last one included. */
    static List<String> wordsEndingLines(List<String> lines) {
        List<String> words = new ArrayList<>();
        for (String line : lines) {
            words.addAll(words(line));
            words.add(MARKER);
        }
        return words;
    }

    static boolean isMarker(String item) {
        return MARKER.equals(item);
    }
}
