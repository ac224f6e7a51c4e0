package com.kivro.fmplugin;

import com.kivro.fmplugin.diff.Hunk;
import com.kivro.fmplugin.diff.SequenceDiff;
import com.kivro.plinth.types.FMCharacterStyle;
import com.kivro.plinth.types.FMNumber;
import com.kivro.plinth.types.FMText;
import java.util.EnumMap;
import java.util.List;
import java.util.Map;
import java.util.logging.Logger;

/**
 * Compares two texts paragraph by paragraph, and word by word inside replaced paragraphs.
 * The display of each kind of change is set once and kept for every later comparison.
 */
public class DiffPlugin {
    private static final Logger log = Logger.getLogger(DiffPlugin.class.getName());

    private final Map<ChangeKind, KindDisplay> displays = KindDisplay.defaults();

    /** A {@code styles} of "-1" hides added text from later comparisons. */
    public FMNumber diffStyleAddedText(int red, int green, int blue, String styles, String open, String close) {
        displays.get(ChangeKind.ADDED).set(red, green, blue, styles, open, close);
        return new FMNumber(1);
    }

    public FMNumber diffStyleDeletedText(int red, int green, int blue, String styles, String open, String close) {
        log.info("Setting deleted text to " + styles);
        displays.get(ChangeKind.DELETED).set(red, green, blue, styles, open, close);
        return new FMNumber(1);
    }

    public FMNumber diffStyleModifiedText(int red, int green, int blue, String styles, String open, String close) {
        displays.get(ChangeKind.MODIFIED).set(red, green, blue, styles, open, close);
        return new FMNumber(1);
    }

    /**
     * The two texts interleaved as styled text: unchanged paragraphs and words plain, changes in
     * the style of their kind. Null (an empty result) when both texts are missing.
     */
    public FMText differencesBetween(String someText, String otherText, String[] options) {
        boolean verbose = VerboseOption.isOn(options);
        if (someText == null && otherText == null) {
            return null;
        }
        String before = someText == null ? "" : someText;
        String after = otherText == null ? "" : otherText;
        List<String> oldLines = TextSplitter.lines(before);
        List<String> newLines = TextSplitter.lines(after);
        List<Hunk> hunks = SequenceDiff.diff(oldLines, newLines);
        if (hunks.isEmpty()) {
            return new FMText(before, true);
        }
        Map<ChangeKind, KindDisplay> shown = KindDisplay.copies(displays);
        if (before.isEmpty()) {
            return wholly(after, shown.get(ChangeKind.ADDED));
        }
        if (after.isEmpty()) {
            return wholly(before, shown.get(ChangeKind.DELETED));
        }
        SegmentBuffer out = new SegmentBuffer(shown);
        new DiffWalk(out, verbose).walkLines(oldLines, newLines, hunks);
        return styled(out, shown);
    }

    /** Runs and characters of each kind of change between the two texts. */
    public DiffReport differenceReport(String someText, String otherText) {
        DiffReport report = new DiffReport();
        if (someText == null && otherText == null) {
            return report;
        }
        if (someText == null) {
            report.addRun(ChangeKind.ADDED);
            report.addChars(ChangeKind.ADDED, otherText.length());
            return report;
        }
        if (otherText == null) {
            report.addRun(ChangeKind.DELETED);
            report.addChars(ChangeKind.DELETED, someText.length());
            return report;
        }
        List<String> oldLines = TextSplitter.lines(someText);
        List<String> newLines = TextSplitter.lines(otherText);
        List<Hunk> hunks = SequenceDiff.diff(oldLines, newLines);
        if (!hunks.isEmpty()) {
            new ChangeCounter(report).countLines(oldLines, newLines, hunks);
        }
        return report;
    }

    /**
     * One text entirely in one kind's style, without open and close texts. A hidden kind
     * leaves nothing to show. Line breaks go back to FileMaker's carriage returns like every
     * other result of the comparison.
     */
    private static FMText wholly(String text, KindDisplay display) {
        if (display.isHidden()) {
            return new FMText("");
        }
        FMText result = new FMText(text.replace('\n', '\r'));
        result.setStyle(styleOf(display), 0, text.length());
        return result;
    }

    private static FMText styled(SegmentBuffer out, Map<ChangeKind, KindDisplay> shown) {
        FMText result = new FMText(out.text());
        Map<ChangeKind, FMCharacterStyle> styles = new EnumMap<>(ChangeKind.class);
        for (SegmentBuffer.Range range : out.ranges()) {
            FMCharacterStyle style = styles.computeIfAbsent(range.kind, kind -> styleOf(shown.get(kind)));
            result.setStyle(style, range.start, range.length);
        }
        return result;
    }

    private static FMCharacterStyle styleOf(KindDisplay display) {
        int[] color = display.color();
        FMCharacterStyle style = new FMCharacterStyle();
        style.setColor(color[0], color[1], color[2], 255);
        style.setFaces(display.styles());
        return style;
    }
}
