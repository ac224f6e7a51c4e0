package com.kivro.fmplugin;

import java.util.ArrayList;
import java.util.EnumMap;
import java.util.List;
import java.util.Map;

/**
 * The comparison's output as plain characters plus the ranges each kind of change covers;
 * turning it into styled FileMaker text is left to the caller, so the walk itself needs no
 * FileMaker objects.
 */
final class SegmentBuffer {
    /** A stretch of the output shown as one kind of change. */
    static final class Range {
        final int start;
        final int length;
        final ChangeKind kind;

        Range(int start, int length, ChangeKind kind) {
            this.start = start;
            this.length = length;
            this.kind = kind;
        }

        @Override
        public String toString() {
            return kind + "@" + start + "+" + length;
        }
    }

    private final Map<ChangeKind, KindDisplay> displays;
    private final StringBuilder text = new StringBuilder();
    private final List<Range> ranges = new ArrayList<>();

    SegmentBuffer(Map<ChangeKind, KindDisplay> displays) {
        this.displays = new EnumMap<>(displays);
    }

    /** The kind of the segment the output ends with, or null when it ends in plain text. */
    private ChangeKind lastKind;

    void appendPlain(String plain) {
        if (!plain.isEmpty()) {
            text.append(plain);
            lastKind = null;
        }
    }

    /**
     * Adds {@code more} to the end of the segment the output ends with when it is of this kind,
     * inside its close text; otherwise it becomes a segment of its own.
     */
    void extendSegment(String more, ChangeKind kind) {
        if (lastKind != kind) {
            appendSegment(more, kind);
            return;
        }
        KindDisplay display = displays.get(kind);
        if (display.isHidden()) {
            return;
        }
        text.insert(text.length() - display.close().length(), more);
        Range last = ranges.get(ranges.size() - 1);
        ranges.set(ranges.size() - 1, new Range(last.start, last.length + more.length(), kind));
    }

    /**
     * A hidden kind loses its text but keeps its open and close texts; whatever is left
     * carries the kind's style, open and close texts included.
     */
    void appendSegment(String segment, ChangeKind kind) {
        KindDisplay display = displays.get(kind);
        String shown = display.isHidden() ? "" : segment;
        if (!display.open().isEmpty() || !display.close().isEmpty()) {
            shown = display.open() + shown + display.close();
        }
        if (shown.isEmpty()) {
            return;
        }
        lastKind = kind;
        int start = text.length();
        text.append(shown);
        if (display.isHidden()) {
            return;
        }
        Range last = ranges.isEmpty() ? null : ranges.get(ranges.size() - 1);
        if (last != null && last.kind == kind && last.start + last.length == start) {
            ranges.set(ranges.size() - 1, new Range(last.start, last.length + shown.length(), kind));
        } else {
            ranges.add(new Range(start, shown.length(), kind));
        }
    }

    String text() {
        return text.toString();
    }

    List<Range> ranges() {
        return List.copyOf(ranges);
    }
}
