package com.kivro.fmplugin;

import java.util.EnumMap;
import java.util.Map;

/**
 * How one kind of change is shown: a colour (none hides the kind), face names, and texts put
 * before and after every segment of that kind. Settings may change while another thread
 * compares, so a comparison works on a {@link #copy} taken when it starts.
 */
final class KindDisplay {
    /** The kind's faces are kept, but its colour goes: the kind is hidden. */
    static final String HIDE = "-1";

    private int[] color;
    private String styles;
    private String open = "";
    private String close = "";

    KindDisplay(int red, int green, int blue, String styles) {
        this.color = new int[] {red, green, blue};
        this.styles = styles;
    }

    /** Added text green, deleted text red and struck through, modified text blue. */
    static Map<ChangeKind, KindDisplay> defaults() {
        Map<ChangeKind, KindDisplay> displays = new EnumMap<>(ChangeKind.class);
        displays.put(ChangeKind.ADDED, new KindDisplay(0, 200, 0, null));
        displays.put(ChangeKind.DELETED, new KindDisplay(200, 0, 0, "strikethrough"));
        displays.put(ChangeKind.MODIFIED, new KindDisplay(0, 0, 200, null));
        return displays;
    }

    /** This display as it is now, for one comparison. */
    synchronized KindDisplay copy() {
        KindDisplay copy = new KindDisplay(0, 0, 0, styles);
        copy.color = color;
        copy.open = open;
        copy.close = close;
        return copy;
    }

    /** Every kind's display as it is now. */
    static Map<ChangeKind, KindDisplay> copies(Map<ChangeKind, KindDisplay> displays) {
        Map<ChangeKind, KindDisplay> copies = new EnumMap<>(ChangeKind.class);
        displays.forEach((kind, display) -> copies.put(kind, display.copy()));
        return copies;
    }

    synchronized void set(int red, int green, int blue, String styles, String open, String close) {
        if (HIDE.equals(styles)) {
            color = null;
        } else {
            color = new int[] {red, green, blue};
            this.styles = styles;
        }
        this.open = open == null ? "" : open;
        this.close = close == null ? "" : close;
    }

    boolean isHidden() {
        return color == null;
    }

    /** Red, green and blue, or null when the kind is hidden. */
    int[] color() {
        return color == null ? null : color.clone();
    }

    String styles() {
        return styles;
    }

    String open() {
        return open;
    }

    String close() {
        return close;
    }
}
