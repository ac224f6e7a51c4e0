package com.kivro.fmplugin;

import com.kivro.fmplugin.diff.Hunk;
import com.kivro.fmplugin.diff.SequenceDiff;
import java.util.List;

/**
 * Interleaves two item lists into one output, going along the new list. At line level the
 * separator is a carriage return and a replaced block of lines is compared again word by word;
 * at word level the separator is a space. The separator in front of an item travels inside
 * that item's segment, so an added line's line break is styled as added.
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
        walk(oldLines, newLines, hunks, LINE_SEPARATOR);
    }

    private void walk(List<String> oldItems, List<String> newItems, List<Hunk> hunks, String separator) {
        boolean lineLevel = separator.equals(LINE_SEPARATOR);
        String pending = "";
        int nextHunk = 0;
        for (int i = 0; i < newItems.size(); i++) {
            // Nothing goes in front of the first item after a line break. The item before this
            // one is the new list's, so after inserted items it is the last of them: a run
            // that starts with a line break does not glue the word after it to its own.
            if (i > 0 && TextSplitter.isMarker(newItems.get(i - 1))) {
                pending = "";
            }
            Hunk hunk = nextHunk < hunks.size() && hunks.get(nextHunk).line1 == i ? hunks.get(nextHunk) : null;
            if (hunk == null) {
                out.appendPlain(pending + newItems.get(i));
            } else if (hunk.isPureDeletion()) {
                pending = appendAll(hunk.deletedFrom(oldItems), ChangeKind.DELETED, pending, separator);
                pending = TextSplitter.isMarker(newItems.get(i)) ? "" : separator;
                out.appendPlain(pending + newItems.get(i));
            } else if (hunk.isPureInsertion()) {
                appendAll(hunk.insertedFrom(newItems), ChangeKind.ADDED, pending, separator);
                i = hunk.lastInserted();
            } else if (!lineLevel) {
                List<String> words = hunk.insertedFrom(newItems);
                if (verbose || allBlank(words)) {
                    pending = appendAll(hunk.deletedFrom(oldItems), ChangeKind.DELETED, pending, separator);
                    appendAll(words, ChangeKind.ADDED, pending, separator);
                } else {
                    appendAll(words, ChangeKind.MODIFIED, pending, separator);
                }
                i = hunk.lastInserted();
            } else {
                List<String> oldWords = TextSplitter.wordsBetweenLines(hunk.deletedFrom(oldItems));
                List<String> newWords = TextSplitter.wordsBetweenLines(hunk.insertedFrom(newItems));
                i = hunk.lastInserted();
                out.appendPlain(pending);
                walk(oldWords, newWords, SequenceDiff.diff(oldWords, newWords), WORD_SEPARATOR);
            }
            if (hunk != null) {
                nextHunk++;
            }
            pending = separator;
        }
        // Only a deletion at the very end of the old list can be left over. Its words follow
        // line breaks the same way as everywhere else, so a removed last line does not show
        // with a space in front.
        if (nextHunk < hunks.size()) {
            if (!newItems.isEmpty() && TextSplitter.isMarker(newItems.get(newItems.size() - 1))) {
                pending = "";
            }
            appendAll(hunks.get(nextHunk).deletedFrom(oldItems), ChangeKind.DELETED, pending, separator);
        }
    }

    /** Appends each item as a segment; returns what goes in front of the next item. */
    private String appendAll(List<String> items, ChangeKind kind, String pending, String separator) {
        for (String item : items) {
            out.appendSegment(pending + item, kind);
            pending = TextSplitter.isMarker(item) ? "" : separator;
        }
        return pending;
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
