package com.kivro.fmplugin;

import com.kivro.fmplugin.diff.Hunk;
import com.kivro.fmplugin.diff.SequenceDiff;
import java.util.List;

/**
 * Interleaves two item lists into one output, going along the new list. At line level the
 * separator is a carriage return and a replaced block of lines is compared again word by word;
 * at word level the separator is a space, and a line break inside a block is a marker item.
 *
 * <p>The output read without its added and modified runs is the old text, and read without its
 * deleted runs the new text, separators included. Each side keeps track of whether its last
 * item shown was a word of the current line: only then does its next word need a separator.
 * A separator both sides need is plain; one only the old side needs was deleted, one only the
 * new side needs was added, and it joins the change before it.
 */
final class DiffWalk {
    static final String LINE_SEPARATOR = "\r";
    static final String WORD_SEPARATOR = " ";

    private final SegmentBuffer out;
    private final boolean verbose;

    DiffWalk(SegmentBuffer out, boolean verbose) {
        this.out = out;
        this.verbose = verbose;
    }

    void walkLines(List<String> oldLines, List<String> newLines, List<Hunk> hunks) {
        walk(oldLines, newLines, hunks, true);
    }

    private void walk(List<String> oldItems, List<String> newItems, List<Hunk> hunks, boolean lineLevel) {
        Sides sides = new Sides(lineLevel);
        int nextHunk = 0;
        for (int i = 0; i < newItems.size(); i++) {
            Hunk hunk = nextHunk < hunks.size() && hunks.get(nextHunk).line1 == i ? hunks.get(nextHunk) : null;
            if (hunk == null) {
                sides.unchanged(newItems.get(i));
                continue;
            }
            nextHunk++;
            if (hunk.isPureDeletion()) {
                sides.changed(hunk.deletedFrom(oldItems), ChangeKind.DELETED);
                sides.unchanged(newItems.get(i));
            } else if (hunk.isPureInsertion()) {
                sides.changed(hunk.insertedFrom(newItems), ChangeKind.ADDED);
                i = hunk.lastInserted();
            } else if (!lineLevel) {
                List<String> words = hunk.insertedFrom(newItems);
                if (verbose || allBlank(words)) {
                    sides.changed(hunk.deletedFrom(oldItems), ChangeKind.DELETED);
                    sides.changed(words, ChangeKind.ADDED);
                } else {
                    sides.passOld(hunk.deletedFrom(oldItems));
                    sides.changed(words, ChangeKind.MODIFIED);
                }
                i = hunk.lastInserted();
            } else {
                List<String> oldWords = TextSplitter.wordsBetweenLines(hunk.deletedFrom(oldItems));
                List<String> newWords = TextSplitter.wordsBetweenLines(hunk.insertedFrom(newItems));
                i = hunk.lastInserted();
                sides.separateShared();
                walk(oldWords, newWords, SequenceDiff.diff(oldWords, newWords), false);
                sides.bothShowedItems();
            }
        }
        // Only a deletion at the very end of the old list can be left over.
        if (nextHunk < hunks.size()) {
            sides.changed(hunks.get(nextHunk).deletedFrom(oldItems), ChangeKind.DELETED);
        }
    }

    /** What each side has shown last on the current line, at one level of the walk. */
    private final class Sides {
        private final boolean lineLevel;
        private final String separator;
        /** Whether the side's last item is a word of the current line (at line level: any line). */
        private boolean oldOpen;
        private boolean newOpen;
        /** The kind of the last change shown on the new side only. */
        private ChangeKind newKind = ChangeKind.ADDED;

        Sides(boolean lineLevel) {
            this.lineLevel = lineLevel;
            this.separator = lineLevel ? LINE_SEPARATOR : WORD_SEPARATOR;
        }

        private boolean isMarker(String item) {
            return !lineLevel && TextSplitter.isMarker(item);
        }

        void unchanged(String item) {
            if (!isMarker(item)) {
                separateShared();
            }
            out.appendPlain(item);
            oldOpen = !isMarker(item);
            newOpen = oldOpen;
            newKind = ChangeKind.ADDED;
        }

        /** The separator in front of an item both sides show, styled for the side that has it alone. */
        void separateShared() {
            if (oldOpen && newOpen) {
                out.appendPlain(separator);
            } else if (oldOpen) {
                out.extendSegment(separator, ChangeKind.DELETED);
            } else if (newOpen) {
                out.extendSegment(separator, newKind);
            }
        }

        void changed(List<String> items, ChangeKind kind) {
            boolean oldSide = kind == ChangeKind.DELETED;
            for (String item : items) {
                boolean marker = isMarker(item);
                boolean open = oldSide ? oldOpen : newOpen;
                out.appendSegment(open && !marker ? separator + item : item, kind);
                if (oldSide) {
                    oldOpen = !marker;
                } else {
                    newOpen = !marker;
                    newKind = kind;
                }
            }
        }

        /** Old items that are not shown still end or continue the old side's line. */
        void passOld(List<String> items) {
            for (String item : items) {
                oldOpen = !isMarker(item);
            }
        }

        void bothShowedItems() {
            oldOpen = true;
            newOpen = true;
        }
    }

    private static boolean allBlank(List<String> words) {
        for (String word : words) {
            if (!word.trim().isEmpty()) {
                return false;
            }
        }
        return true;
    }
}
