package com.kivro.fmplugin;

import com.kivro.fmplugin.diff.Hunk;
import com.kivro.fmplugin.diff.SequenceDiff;
import java.util.List;

/**
 * Counts runs and characters of each kind of change along the new list. Consecutive items of
 * one kind form one run, and the separator between them counts as one character of it.
 */
final class ChangeCounter {
    private final DiffReport report;
    private ChangeKind current;

    ChangeCounter(DiffReport report) {
        this.report = report;
    }

    void countLines(List<String> oldLines, List<String> newLines, List<Hunk> hunks) {
        count(oldLines, newLines, hunks, true);
    }

    private void count(List<String> oldItems, List<String> newItems, List<Hunk> hunks, boolean lineLevel) {
        int nextHunk = 0;
        for (int i = 0; i < newItems.size(); i++) {
            Hunk hunk = nextHunk < hunks.size() && hunks.get(nextHunk).line1 == i ? hunks.get(nextHunk) : null;
            if (hunk == null) {
                current = null;
                continue;
            }
            nextHunk++;
            if (hunk.isPureDeletion()) {
                addAll(hunk.deletedFrom(oldItems), ChangeKind.DELETED);
                current = null;
            } else if (hunk.isPureInsertion()) {
                addAll(hunk.insertedFrom(newItems), ChangeKind.ADDED);
                i = hunk.lastInserted();
            } else if (!lineLevel) {
                addAll(hunk.insertedFrom(newItems), ChangeKind.MODIFIED);
                i = hunk.lastInserted();
            } else {
                List<String> oldWords = TextSplitter.wordsEndingLines(hunk.deletedFrom(oldItems));
                List<String> newWords = TextSplitter.wordsEndingLines(hunk.insertedFrom(newItems));
                i = hunk.lastInserted();
                new ChangeCounter(report).count(oldWords, newWords, SequenceDiff.diff(oldWords, newWords), false);
            }
        }
        if (nextHunk < hunks.size()) {
            Hunk last = hunks.get(nextHunk);
            addAll(last.deletedFrom(oldItems), ChangeKind.DELETED);
        }
    }

    private void addAll(List<String> items, ChangeKind kind) {
        for (String item : items) {
            add(item, kind);
        }
    }

    /**
     * An empty item stands for the separator next to it (two spaces in a row, a space at the
     * start of a line, an empty line), so a run it starts holds that one character: no run is
     * counted with no characters.
     */
    private void add(String item, ChangeKind kind) {
        if (current != kind) {
            current = kind;
            report.addRun(kind);
            if (item.isEmpty()) {
                report.addChars(kind, 1);
            }
        } else {
            report.addChars(kind, 1);
        }
        report.addChars(kind, item.length());
    }
}
