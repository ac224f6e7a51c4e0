package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.errors.FailureText;
import com.kivro.quillet.kinds.DocumentKind;
import java.io.IOException;
import java.io.InputStream;
import java.util.Locale;
import org.apache.poi.hwpf.extractor.WordExtractor;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

/**
 * Word 97-2003 (.doc) text through POI, trimmed, without Word's field and cell marks. The text
 * the file's piece table claims is weighed first: the library builds all of it, several copies
 * deep, before giving any back.
 */
final class LegacyWordText {
    /**
     * The least memory the library's reading takes per character of text (measured: 2.5 million
     * characters read in 56 MB and not in 48 MB), so only a file that cannot fit is refused early.
     */
    static final int BYTES_PER_CHARACTER = 24;

    private LegacyWordText() {
    }

    static String read(Source source) throws FeedbackException {
        return read(source, Runtime.getRuntime().maxMemory());
    }

    static String read(Source source, long memory) throws FeedbackException {
        String text;
        try (InputStream in = source.open(); POIFSFileSystem file = new POIFSFileSystem(in)) {
            checkClaim(source, WordPieceTable.read(file.getRoot()), memory);
            try (WordExtractor extractor = new WordExtractor(file)) {
                text = extractor.getText();
            }
        } catch (IOException | RuntimeException | StackOverflowError e) {
            throw ReadOnlyText.unreadable(DocumentKind.LEGACY_WORD, source, e);
        }
        return withoutMarks(text.trim());
    }

    private static void checkClaim(Source source, WordPieceTable.Claim claim, long memory)
            throws FeedbackException {
        if (claim == null) {
            return;
        }
        if (claim.sharesBytes()) {
            throw ReadOnlyText.unreadable(DocumentKind.LEGACY_WORD, source, new FeedbackException(String.format(
                    Locale.ROOT, "Its table of text pieces claims %,d characters, more than the file holds.",
                    claim.characters())));
        }
        if (claim.characters() > memory / BYTES_PER_CHARACTER) {
            throw new FeedbackException(String.format(Locale.ROOT, "The file %s holds %,d characters of text. %s",
                    source.name(), claim.characters(), FailureText.tooLargeForMemory(memory)));
        }
    }

    /** Removes the characters 3, 4, 7, 8 and 11 that Word leaves in its text. */
    static String withoutMarks(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c != 3 && c != 4 && c != 7 && c != 8 && c != 11) {
                out.append(c);
            }
        }
        return out.toString();
    }
}
