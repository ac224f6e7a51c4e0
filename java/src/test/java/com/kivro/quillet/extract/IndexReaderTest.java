package com.kivro.quillet.extract;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.io.Reader;
import java.io.StringReader;
import java.util.Random;
import java.util.Set;
import org.junit.jupiter.api.Test;

class IndexReaderTest {
    /** Reads the keywords in portions of the given size, as callers may. */
    private static String keywords(String text, int portion) throws IOException {
        StringBuilder out = new StringBuilder();
        try (Reader reader = new IndexReader(new StringReader(text))) {
            char[] buffer = new char[portion];
            int n;
            while ((n = reader.read(buffer, 0, portion)) >= 0) {
                out.append(buffer, 0, n);
            }
        }
        return out.toString();
    }

    @Test
    void keywordsComeOnceInFirstCaseWithoutStopWordsOrSingleLetters() throws IOException {
        String[][] cases = {
            {"The Quick brown fox, the quick dog.", "Quick\nbrown\nfox\ndog\n"},
            {"café au lait", "caf\nau\nlait\n"},
            {"It's I, a Cat_2 and x ending in zebra", "Cat_2\nending\nzebra\n"},
            {"", ""},
        };
        for (String[] c : cases) {
            for (int portion : new int[] {1, 3, 8192}) {
                assertEquals(c[1], keywords(c[0], portion), c[0] + " read " + portion + " at a time");
            }
        }
    }

    @Test
    void wordsAcrossPortionBoundariesStayWhole() throws IOException {
        String filler = " ".repeat(IndexReader.PORTION - 3);
        assertEquals("boundary\n", keywords(filler + "boundary", 100));
        String longWord = "w".repeat(20_000);
        assertEquals("before\n" + longWord + "\nafter\n", keywords("before " + longWord + " after", 4096));
    }

    @Test
    void anOverlongRunIsCutNotLost() throws IOException {
        String run = "x".repeat(IndexReader.MAX_WORD + 10);
        assertEquals("x".repeat(IndexReader.MAX_WORD) + "\nend\n", keywords(run + " end", 8192));
    }

    @Test
    void aVariedTextGivesTheWordsTheRulesSayInEveryPortionSize() throws IOException {
        // Letters outside ASCII end a word: "Straße" gives "Stra" and the single "e", which does not count.
        assertEquals("Stra\nstraSSe\nna\nve\nword_1\n2024\nab\nRICH\n", keywords("Straße straSSe naïve NA ve"
                + " Ελληνικά 日本語 العربية word_1 2024 ab AB Ab ZÜRICH rich \uD83D\uDE00 it's The", 8192));
        String text = variedText(new Random(5), 400_000);
        String expected = expectedKeywords(text);
        for (int portion : new int[] {7, 8192, 65536}) {
            assertEquals(expected, keywords(text, portion), "read " + portion + " at a time");
        }
    }

    /**
     * Words of many lengths and cases from a small vocabulary, so most repeat, among non-Latin
     * words, digits, underscores, punctuation and line breaks, and now and then a run longer
     * than any word that is kept.
     */
    private static String variedText(Random random, int length) {
        String[] vocabulary = new String[3000];
        String letters = "etaoinshrdlucmfwypvbgkqjxzETAOINSHRDLU_0123456789";
        for (int i = 0; i < vocabulary.length; i++) {
            StringBuilder word = new StringBuilder();
            for (int n = 1 + random.nextInt(random.nextInt(10) == 0 ? 40 : 9); n > 0; n--) {
                word.append(letters.charAt(random.nextInt(letters.length())));
            }
            vocabulary[i] = word.toString();
        }
        String[] others = {"Straße", "naïve", "Ελληνικά", "日本語", "العربية", "\uD83D\uDE00", "The", "AND", "a", "it's"};
        String[] gaps = {" ", " ", " ", ", ", ".\n", "\t", "-", "\r\n", "é", "\u00A0"};
        StringBuilder text = new StringBuilder();
        while (text.length() < length) {
            int pick = random.nextInt(100);
            if (pick < 8) {
                text.append(others[random.nextInt(others.length)]);
            } else if (pick == 8 && random.nextInt(20) == 0) {
                text.append("Q".repeat(IndexReader.MAX_WORD + random.nextInt(9)));
            } else {
                String word = vocabulary[(int) (vocabulary.length * Math.pow(random.nextDouble(), 3))];
                text.append(random.nextInt(7) == 0 ? word.toUpperCase(java.util.Locale.ROOT) : word);
            }
            text.append(gaps[random.nextInt(gaps.length)]);
        }
        return text.toString();
    }

    /** The keywords by the documented rules, computed the plain way. */
    private static String expectedKeywords(String text) {
        Set<String> seen = new java.util.HashSet<>();
        for (String stopWord : StopWords.words()) {
            seen.add(stopWord);
        }
        seen.add("a");
        seen.add("and");
        seen.add("the");
        StringBuilder out = new StringBuilder();
        java.util.regex.Matcher words = java.util.regex.Pattern.compile("[A-Za-z0-9_]+").matcher(text);
        while (words.find()) {
            String word = words.group();
            word = word.substring(0, Math.min(word.length(), IndexReader.MAX_WORD));
            if (word.length() > 1 && seen.add(word.toLowerCase(java.util.Locale.ROOT))) {
                out.append(word).append('\n');
            }
        }
        return out.toString();
    }

    @Test
    void theStopWordListIsTheResourceLineForLine() {
        Set<String> words = StopWords.words();
        assertEquals(68, words.size());
        for (String w : new String[] {"I", "it's", "you're", "www", "und", "top"}) {
            assertEquals(true, words.contains(w), w);
        }
    }
}
