package com.kivro.regex;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;

/** The time bound and the worker's stack, without FileMaker. */
class PatternRunnerTest {
    @AfterEach
    void restoreTheBound() {
        System.clearProperty(PatternRunner.TIME_LIMIT_PROPERTY);
    }

    /** The bound comes from the framework property; anything but a positive whole number keeps the default. */
    @Test
    void theBoundIsANamedDefaultThatThePropertyChanges() {
        assertEquals(5, PatternRunner.timeLimitSeconds());
        String[][] cases = {{"2", "2"}, {" 30 ", "30"}, {"0", "5"}, {"-3", "5"}, {"soon", "5"}, {"999999999", "86400"}};
        for (String[] c : cases) {
            System.setProperty(PatternRunner.TIME_LIMIT_PROPERTY, c[0]);
            assertEquals(Integer.parseInt(c[1]), PatternRunner.timeLimitSeconds(), c[0]);
        }
    }

    /** A replacement over nested repetition would run for hours; it stops at the bound instead. */
    @Test
    void aReplacementPastTheBoundFailsSayingWhy() throws Exception {
        System.setProperty(PatternRunner.TIME_LIMIT_PROPERTY, "1");
        String text = "a".repeat(40) + "c";
        FeedbackException failure = assertThrows(FeedbackException.class,
                () -> new RegExPlugin().regexReplaceAll(text, "((a+)+)+$", "x", null));
        assertEquals("The pattern took too long: matching was stopped after 1 second. Nested repetition such as (a+)+ "
                + "makes the time double with every character that does not lead to a match; write the pattern "
                + "without it (a+ instead of (a+)+). The bound is com.kivro.quillet.patternTimeLimitSeconds in the "
                + "framework properties file.", failure.getMessage());
        assertEquals("x", new RegExPlugin().regexReplaceAll("a1", "a1", "x", null).getAsString(),
                "the next call runs as usual");
    }

    @Test
    void runningOutOfStackFailsWithAClearMessage() {
        FeedbackException failure = assertThrows(FeedbackException.class, () -> PatternRunner.run("abc", text -> {
            throw new StackOverflowError();
        }));
        assertEquals("The pattern could not be matched: the text (3 characters) is too long for this pattern, and "
                + "matching ran out of stack space. A repeated group such as (a|b)* needs stack for every character; "
                + "a character class such as [ab]* does not, or match shorter pieces of the text.",
                failure.getMessage());
    }

    /** Short texts stay on the caller's thread unless they run out of its stack; long ones go to a worker. */
    @Test
    void longTextsRunOffTheCallersThreadAndFailuresComeBackAsThey() throws Exception {
        Thread caller = Thread.currentThread();
        String longText = "a".repeat(PatternRunner.INLINE_LENGTH + 1);
        Boolean elsewhere = PatternRunner.run(longText, text -> Thread.currentThread() != caller);
        assertTrue(elsewhere);
        Boolean here = PatternRunner.run("abc", text -> Thread.currentThread() == caller);
        assertTrue(here);
        int[] tries = {0};
        Boolean retried = PatternRunner.run("abc", text -> {
            if (tries[0]++ == 0) {
                throw new StackOverflowError();
            }
            return Thread.currentThread() != caller;
        });
        assertTrue(retried, "out of the caller's stack: again on a worker");
        FeedbackException mine = new FeedbackException("mine");
        assertEquals(mine, assertThrows(FeedbackException.class, () -> PatternRunner.run("abc", text -> {
            throw mine;
        })));
        IllegalStateException bug = new IllegalStateException("bug");
        assertEquals(bug, assertThrows(IllegalStateException.class, () -> PatternRunner.run("abc", text -> {
            throw bug;
        })));
    }
}
