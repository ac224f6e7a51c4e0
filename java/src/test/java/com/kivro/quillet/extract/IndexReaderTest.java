package com.kivro.quillet.extract;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.io.Reader;
import java.io.StringReader;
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
    void theStopWordListIsTheResourceLineForLine() {
        Set<String> words = StopWords.words();
        assertEquals(68, words.size());
        for (String w : new String[] {"I", "it's", "you're", "www", "und", "top"}) {
            assertEquals(true, words.contains(w), w);
        }
    }
}
