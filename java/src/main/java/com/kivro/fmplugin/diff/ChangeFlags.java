package com.kivro.fmplugin.diff;

/**
 * Which items of one sequence are changed. Positions just outside the sequence read as
 * unchanged, so the scans that slide runs need no bounds checks of their own.
 */
final class ChangeFlags {
    private final boolean[] flags;

    ChangeFlags(int length) {
        flags = new boolean[length + 2];
    }

    int length() {
        return flags.length - 2;
    }

    boolean get(int index) {
        int slot = index + 1;
        return slot >= 0 && slot < flags.length && flags[slot];
    }

    void set(int index, boolean changed) {
        flags[index + 1] = changed;
    }
}
