package com.kivro.fmplugin.diff;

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
