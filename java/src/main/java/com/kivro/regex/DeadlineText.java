package com.kivro.regex;

/**
 * The text a pattern reads, which stops the matching once its time is up: every character
 * the matcher looks at passes through {@link #charAt}, so even a pattern that backtracks
 * without end notices the deadline. The clock is read only every few thousand characters.
 */
final class DeadlineText implements CharSequence {
    /** Thrown inside the matcher when the time is up. */
    static final class TimeUp extends RuntimeException {
        TimeUp() {
            super("The pattern's time is up", null, false, false);
        }
    }

    private static final int CHECK_EVERY = 4096;

    private final String text;
    private final long deadline;
    private int untilCheck = CHECK_EVERY;

    DeadlineText(String text, long deadlineNanos) {
        this.text = text;
        this.deadline = deadlineNanos;
    }

    @Override
    public char charAt(int index) {
        if (--untilCheck <= 0) {
            untilCheck = CHECK_EVERY;
            checkTime();
        }
        return text.charAt(index);
    }

    void checkTime() {
        if (System.nanoTime() - deadline > 0) {
            throw new TimeUp();
        }
    }

    @Override
    public int length() {
        return text.length();
    }

    @Override
    public CharSequence subSequence(int start, int end) {
        return text.substring(start, end);
    }

    @Override
    public String toString() {
        return text;
    }
}
