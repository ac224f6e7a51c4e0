package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.kinds.DocumentKind;
import java.io.IOException;
import java.io.InputStream;
import org.apache.poi.hwpf.extractor.WordExtractor;

/** Word 97-2003 (.doc) text through POI, trimmed, without Word's field and cell marks. */
final class LegacyWordText {
    private LegacyWordText() {
    }

    static String read(Source source) throws FeedbackException {
        String text;
        try (InputStream in = source.open(); WordExtractor extractor = new WordExtractor(in)) {
            text = extractor.getText();
        } catch (IOException | RuntimeException | StackOverflowError e) {
            throw ReadOnlyText.unreadable(DocumentKind.LEGACY_WORD, source, e);
        }
        return withoutMarks(text.trim());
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
