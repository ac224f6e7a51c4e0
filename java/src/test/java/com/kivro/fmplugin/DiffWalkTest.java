package com.kivro.fmplugin;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.kivro.fmplugin.diff.SequenceDiff;
import java.util.List;
import java.util.Map;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * The interleaving walk without FileMaker: output ranges are written as [-deleted-],
 * {+added+} and <~modified~>, and line breaks as "|".
 */
class DiffWalkTest {
    private final Map<ChangeKind, KindDisplay> displays = KindDisplay.defaults();

    private SegmentBuffer walked(String before, String after, boolean verbose) {
        SegmentBuffer out = new SegmentBuffer(displays);
        List<String> oldLines = TextSplitter.lines(before);
        List<String> newLines = TextSplitter.lines(after);
        new DiffWalk(out, verbose).walkLines(oldLines, newLines, SequenceDiff.diff(oldLines, newLines));
        return out;
    }

    private String walk(String before, String after, boolean verbose) {
        SegmentBuffer out = walked(before, after, verbose);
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

    /** The output without the ranges of one kind, or of every kind but one. */
    private static String without(SegmentBuffer out, ChangeKind... kinds) {
        StringBuilder kept = new StringBuilder();
        int at = 0;
        String text = out.text();
        for (SegmentBuffer.Range range : out.ranges()) {
            kept.append(text, at, range.start);
            if (!List.of(kinds).contains(range.kind)) {
                kept.append(text, range.start, range.start + range.length);
            }
            at = range.start + range.length;
        }
        return kept.append(text.substring(at)).toString();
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
            // A line break kept inside a replaced block has no space in front of it.
            {"a b\nc d\ne", "a x\nc d y\ne", "a<~ x~>|c d{+ y+}|e", "a[- b-]{+ x+}|c d{+ y+}|e"},
            {"a b\nc d", "a x\nc y", "a<~ x~>|c<~ y~>", "a[- b-]{+ x+}|c[- d-]{+ y+}"},
            {"a b\nc d", "a\nc x", "a[- b-]|c<~ x~>", "a[- b-]|c[- d-]{+ x+}"},
            // A replaced line on its own: the first word of a line has no space on either side.
            {"a\nz", "a\nq", "a|<~q~>", "a|[-z-]{+q+}"},
            // A removed or added line break takes the space it replaced or brought along.
            {"a b\nc d", "a b d", "a b[-|c-] d", "a b[-|c-] d"},
            {"a b d", "a b\nc d", "a b{+|c+} d", "a b{+|c+} d"},
            {"a b c", "a b\nc", "a b{+|+}[- -]c", "a b{+|+}[- -]c"},
            {"a\nc", "a c", "a[-|-]{+ +}c", "a[-|-]{+ +}c"},
            // A word removed at the start of a line takes the space after it.
            {"b c", "c", "[-b -]c", "[-b -]c"},
            {"c", "b c", "{+b +}c", "{+b +}c"},
            {"b c", "x c", "<~x~> c", "[-b-]{+x+} c"},
            // Spaces at the start or end of a line, and doubled ones, are kept.
            {" a b", "a b", "[- -]a b", "[- -]a b"},
            {"a b ", "a b", "a b[- -]", "a b[- -]"},
            {"a  b", "a b", "a[- -] b", "a[- -] b"},
            {"a b\nc", "a", "a[- b|c-]", "a[- b|c-]"},
            {"a b", "a x\nb", "a{+ x|+}[- -]b", "a{+ x|+}[- -]b"},
            {"a b c", "a x\ny c", "a<~ x|y~> c", "a[- b-]{+ x|y+} c"},
            {"a b c", "a\nx c", "a<~|x~> c", "a[- b-]{+|x+} c"},
            {"a\nb", "a\nb\nc\nd", "a|b{+|c|d+}", "a|b{+|c|d+}"},
            {"a\nb\nc", "b", "[-a|-]b[-|c-]", "[-a|-]b[-|c-]"},
            {"C", "B\nC", "{+B|+}C", "{+B|+}C"},
        };
        for (String[] c : cases) {
            assertEquals(c[2], walk(c[0], c[1], false), c[0] + " -> " + c[1]);
            assertEquals(c[3], walk(c[0], c[1], true), "verbose " + c[0] + " -> " + c[1]);
        }
    }

    /**
     * Many random pairs of multi-line texts, in the mode that shows both forms of a change:
     * without its added runs the result is the first text, without its deleted runs the second,
     * character for character. The one exception is the rule that line breaks at the end of a
     * text do not count, so those are left off the expected texts.
     */
    @Test
    void theResultReadsAsEitherTextWithoutTheOtherSidesChanges() {
        Random random = new Random(97);
        for (int round = 0; round < 5000; round++) {
            String before = randomText(random);
            String after = mutate(before, random);
            List<String> oldLines = TextSplitter.lines(before);
            List<String> newLines = TextSplitter.lines(after);
            if (before.isEmpty() || after.isEmpty() || SequenceDiff.diff(oldLines, newLines).isEmpty()) {
                continue; // answered without the walk
            }
            SegmentBuffer out = walked(before, after, true);
            String pair = before.replace("\n", "|") + " -> " + after.replace("\n", "|");
            assertEquals(withoutTrailingBreaks(before), without(out, ChangeKind.ADDED, ChangeKind.MODIFIED), pair);
            assertEquals(withoutTrailingBreaks(after), without(out, ChangeKind.DELETED), pair);
        }
    }

    private static final String[] WORDS = {"a", "b", "c", "dd", "", " "};

    private static String randomText(Random random) {
        StringBuilder text = new StringBuilder();
        for (int line = random.nextInt(5); line >= 0; line--) {
            for (int word = random.nextInt(5); word >= 0; word--) {
                text.append(WORDS[random.nextInt(WORDS.length)]).append(random.nextInt(4) == 0 ? "" : " ");
            }
            text.append('\n');
        }
        return text.toString();
    }

    /** Some words and line breaks changed, removed or added. */
    private static String mutate(String text, Random random) {
        StringBuilder changed = new StringBuilder(text);
        for (int edit = random.nextInt(4); edit >= 0; edit--) {
            int at = changed.length() == 0 ? 0 : random.nextInt(changed.length());
            switch (random.nextInt(4)) {
                case 0:
                    changed.insert(at, WORDS[random.nextInt(WORDS.length)] + " ");
                    break;
                case 1:
                    changed.insert(at, '\n');
                    break;
                case 2:
                    changed.insert(at, "x");
                    break;
                default:
                    if (changed.length() > 0) {
                        changed.deleteCharAt(at);
                    }
            }
        }
        return changed.toString();
    }

    private static String withoutTrailingBreaks(String text) {
        int end = text.length();
        while (end > 0 && text.charAt(end - 1) == '\n') {
            end--;
        }
        return text.substring(0, end).replace('\n', '\r');
    }

    @Test
    void hiddenKindVanishesWithItsSeparatorButKeepsOpenAndClose() {
        displays.get(ChangeKind.DELETED).set(0, 0, 0, "-1", null, null);
        assertEquals("a|c", walk("a\nb\nc", "a\nc", false));
        assertEquals("c", walk("b c", "c", false), "the space the removed word took goes with it");
        displays.get(ChangeKind.DELETED).set(0, 0, 0, "-1", "(", ")");
        assertEquals("a()|c", walk("a\nb\nc", "a\nc", false));
        displays.get(ChangeKind.DELETED).set(0, 0, 0, "-1", null, ")");
        assertEquals("a)|c", walk("a\nb\nc", "a\nc", false), "a close text alone");
        displays.get(ChangeKind.DELETED).set(1, 2, 3, "bold", "", "");
        assertEquals("a[-|b-]|c", walk("a\nb\nc", "a\nc", false), "showing it again");
        displays.get(ChangeKind.DELETED).set(1, 2, 3, "bold", "<", ">");
        assertEquals("[-<b >-]c", walk("b c", "c", false), "the space joins the removed word inside its marks");
    }

    @Test
    void splittingDropsTrailingEmptyLinesOnly() {
        assertEquals(List.of(""), TextSplitter.lines(""));
        assertEquals(List.of("a", "", "b"), TextSplitter.lines("a\n\nb\n\n"));
        assertEquals(List.of("a", "", "b", ""), TextSplitter.words("a  b "));
        assertEquals(List.of("a", "\r", "b", "c"), TextSplitter.wordsBetweenLines(List.of("a", "b c")));
        assertEquals(List.of("a", "\r", "b", "c", "\r"), TextSplitter.wordsEndingLines(List.of("a", "b c")));
    }
}
