package com.kivro.fmplugin;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.kivro.fmplugin.diff.SequenceDiff;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/**
 * The interleaving walk without FileMaker: output ranges are written as [-deleted-],
 * {+added+} and <~modified~>, and line breaks as "|".
 */
class DiffWalkTest {
    private final Map<ChangeKind, KindDisplay> displays = KindDisplay.defaults();

    private String walk(String before, String after, boolean verbose) {
        SegmentBuffer out = new SegmentBuffer(displays);
        List<String> oldLines = TextSplitter.lines(before);
        List<String> newLines = TextSplitter.lines(after);
        new DiffWalk(out, verbose).walkLines(oldLines, newLines, SequenceDiff.diff(oldLines, newLines));
        StringBuilder marked = new StringBuilder(out.text());
        List<SegmentBuffer.Range> ranges = out.ranges();
        for (int r = ranges.size() - 1; r >= 0; r--) {
            SegmentBuffer.Range range = ranges.get(r);
            String[] marks = range.kind == ChangeKind.ADDED ? new String[] {"{+", "+}"}
                    : range.kind == ChangeKind.DELETED ? new String[] {"[-", "-]"} : new String[] {"<~", "~>"};
            marked.insert(range.start + range.length, marks[1]).insert(range.start, marks[0]);
        }
        return marked.toString().replace('\r', '|');
    }

    @Test
    void wordsInsideReplacedLines() {
        String[][] cases = {
            // before, after, plain walk, verbose walk
            {"a b c", "a x c", "a<~ x~> c", "a[- b-]{+ x+} c"},
            {"a b c", "a c", "a[- b-] c", "a[- b-] c"},
            {"a c", "a b c", "a{+ b+} c", "a{+ b+} c"},
            // A replacement by blank words shows both forms even when not verbose.
            {"a b c", "a  c", "a[- b-]{+ +} c", "a[- b-]{+ +} c"},
            // A line break kept inside a replaced block follows a space...
            {"a b\nc d\ne", "a x\nc d y\ne", "a<~ x~> |c d{+ y+}|e", "a[- b-]{+ x+} |c d{+ y+}|e"},
            // ...but not right after deleted words.
            {"a b\nc d", "a\nc x", "a[- b-]|c<~ x~>", "a[- b-]|c[- d-]{+ x+}"},
            // A replaced line on its own: its line break stays plain in front of it.
            {"a\nz", "a\nq", "a|<~q~>", "a|[-z-]{+ q+}"},
            // Nothing goes between a removed or added line break and the word after it.
            {"a b\nc d", "a b d", "a b[- |c-] d", "a b[- |c-] d"},
            {"a b d", "a b\nc d", "a b{+ |c+} d", "a b{+ |c+} d"},
            // Removed words at the end of a block follow a removed line break directly too.
            {"a b\nc", "a", "a[- b |c-]", "a[- b |c-]"},
            {"y\nx", "x y\n  ", "{+x+} y |[-x-]", "{+x+} y |[-x-]"},
            // After inserted words the next word's space depends on the last of them.
            {"a b", "a x\nb", "a{+ x |+}b", "a{+ x |+}b"},
            {"a b c", "a x\ny c", "a<~ x |y~> c", "a[- b-]{+ x |y+} c"},
            {"a b c", "a\nx c", "a<~ |x~> c", "a[- b-]{+ |x+} c"},
            {"a\nb", "a\nb\nc\nd", "a|b{+|c|d+}", "a|b{+|c|d+}"},
            {"a\nb\nc", "b", "[-a-]|b[-|c-]", "[-a-]|b[-|c-]"},
        };
        for (String[] c : cases) {
            assertEquals(c[2], walk(c[0], c[1], false), c[0] + " -> " + c[1]);
            assertEquals(c[3], walk(c[0], c[1], true), "verbose " + c[0] + " -> " + c[1]);
        }
    }

    @Test
    void hiddenKindVanishesWithItsSeparatorButKeepsOpenAndClose() {
        displays.get(ChangeKind.DELETED).set(0, 0, 0, "-1", null, null);
        assertEquals("a|c", walk("a\nb\nc", "a\nc", false));
        displays.get(ChangeKind.DELETED).set(0, 0, 0, "-1", "(", ")");
        assertEquals("a()|c", walk("a\nb\nc", "a\nc", false));
        displays.get(ChangeKind.DELETED).set(0, 0, 0, "-1", null, ")");
        assertEquals("a)|c", walk("a\nb\nc", "a\nc", false), "a close text alone");
        displays.get(ChangeKind.DELETED).set(1, 2, 3, "bold", "", "");
        assertEquals("a[-|b-]|c", walk("a\nb\nc", "a\nc", false), "showing it again");
    }

    @Test
    void splittingDropsTrailingEmptyParts() {
        assertEquals(List.of(""), TextSplitter.lines(""));
        assertEquals(List.of("a", "", "b"), TextSplitter.lines("a\n\nb\n\n"));
        assertEquals(List.of("a", "", "b"), TextSplitter.words("a  b "));
        assertEquals(List.of("a", "\r", "b", "c"), TextSplitter.wordsBetweenLines(List.of("a", "b c")));
        assertEquals(List.of("a", "\r", "b", "c", "\r"), TextSplitter.wordsEndingLines(List.of("a", "b c")));
    }
}
