package com.kivro.quillet.extract;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.Collections;
import java.util.HashSet;
import java.util.Set;

/** Words never worth indexing, read once from the resource "stopwords.txt", each line exactly. */
public final class StopWords {
    private static final Set<String> WORDS = load();

    private StopWords() {
    }

    public static Set<String> words() {
        return WORDS;
    }

    /** A lower-case word is worth indexing when it is longer than one character and not a stop word. */
    public static boolean isValid(String lowerCaseWord) {
        return lowerCaseWord.length() > 1 && !WORDS.contains(lowerCaseWord);
    }

    private static Set<String> load() {
        Set<String> words = new HashSet<>();
        try (InputStream in = StopWords.class.getResourceAsStream("/com/kivro/quillet/stopwords.txt")) {
            if (in == null) {
                throw new IllegalStateException("The resource stopwords.txt is missing from the plug-in");
            }
            BufferedReader reader = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            String line;
            while ((line = reader.readLine()) != null) {
                words.add(line);
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return Collections.unmodifiableSet(words);
    }
}
