package com.kivro.fmplugin.diff;

import java.util.List;

/**
 * One entry of an edit script: at {@code line0} of the old sequence {@code deleted} items go,
 * and at {@code line1} of the new sequence {@code inserted} items come. Both counts non-zero
 * make a replacement.
 */
public final class Hunk {
    public final int line0;
    public final int line1;
    public final int deleted;
    public final int inserted;

    public Hunk(int line0, int line1, int deleted, int inserted) {
        this.line0 = line0;
        this.line1 = line1;
        this.deleted = deleted;
        this.inserted = inserted;
    }

    public boolean isPureDeletion() {
        return inserted == 0;
    }

    public boolean isPureInsertion() {
        return deleted == 0;
    }

    /** The items of the old sequence this hunk removes. */
    public <T> List<T> deletedFrom(List<T> before) {
        return before.subList(line0, line0 + deleted);
    }

    /** The items of the new sequence this hunk brings in. */
    public <T> List<T> insertedFrom(List<T> after) {
        return after.subList(line1, line1 + inserted);
    }

    /** The index in the new sequence of the last item this hunk brings in. */
    public int lastInserted() {
        return line1 + inserted - 1;
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof Hunk)) {
            return false;
        }
        Hunk hunk = (Hunk) other;
        return line0 == hunk.line0 && line1 == hunk.line1 && deleted == hunk.deleted && inserted == hunk.inserted;
    }

    @Override
    public int hashCode() {
        return ((line0 * 31 + line1) * 31 + deleted) * 31 + inserted;
    }

    @Override
    public String toString() {
        return "Hunk{line0=" + line0 + ", line1=" + line1 + ", deleted=" + deleted + ", inserted=" + inserted + "}";
    }
}
