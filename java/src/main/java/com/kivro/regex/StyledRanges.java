package com.kivro.regex;

import com.kivro.plinth.types.FMCharacterStyle;
import com.kivro.plinth.types.FMText;
import java.util.Arrays;

/**
 * Ranges of a text to style, added in ascending order. Ranges that touch or overlap become
 * one, so the text is styled with one host call per separate stretch, never per match.
 */
final class StyledRanges {
    private int[] bounds = new int[16];
    private int count;

    /** Adds [start, end); empty ranges are skipped. */
    void add(int start, int end) {
        if (end <= start) {
            return;
        }
        if (count > 0 && start <= bounds[2 * count - 1]) {
            bounds[2 * count - 1] = Math.max(bounds[2 * count - 1], end);
            return;
        }
        if (2 * count == bounds.length) {
            bounds = Arrays.copyOf(bounds, bounds.length * 2);
        }
        bounds[2 * count] = start;
        bounds[2 * count + 1] = end;
        count++;
    }

    boolean isEmpty() {
        return count == 0;
    }

    int size() {
        return count;
    }

    int start(int index) {
        return bounds[2 * index];
    }

    int end(int index) {
        return bounds[2 * index + 1];
    }

    void applyTo(FMText text, FMCharacterStyle style) {
        for (int i = 0; i < count; i++) {
            text.setStyle(style, start(i), end(i) - start(i));
        }
    }
}
