package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.lowagie.text.pdf.PRTokeniser;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Deque;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * Follows a PDF's cross-reference sections from the last one back through every /Prev and
 * /XRefStm before the library parses the file: the library follows them without remembering
 * where it has been, so a section that leads back to itself would make it loop for ever or
 * recurse until the stack runs out. Damage of any other kind is left to the library's parser,
 * which reports it or rebuilds the table.
 */
public final class PdfCrossReferenceChain {
    static final String LOOP = "The cross-reference sections of this PDF refer back to themselves";
    private static final int MAX_SECTIONS = 100_000;
    private static final byte[] TRAILER = "trailer".getBytes(StandardCharsets.ISO_8859_1);

    private PdfCrossReferenceChain() {
    }

    public static void check(byte[] pdf) throws FeedbackException {
        PRTokeniser tokens = new PRTokeniser(pdf);
        Set<Integer> seen = new HashSet<>();
        Deque<Integer> pending = new ArrayDeque<>();
        try {
            int start = lastSection(tokens);
            if (start < 0) {
                return;
            }
            pending.push(start);
            while (!pending.isEmpty()) {
                int offset = pending.pop();
                if (!seen.add(offset) || seen.size() > MAX_SECTIONS) {
                    throw new FeedbackException(LOOP);
                }
                for (int earlier : earlierSections(pdf, tokens, offset)) {
                    pending.push(earlier);
                }
            }
        } catch (IOException | RuntimeException unreadable) {
            // The parser meets the same damage and says what it is.
        }
    }

    private static int lastSection(PRTokeniser tokens) throws IOException {
        tokens.seek(tokens.getStartxref());
        if (!tokens.nextToken() || !"startxref".equals(tokens.getStringValue()) || !tokens.nextToken()
                || tokens.getTokenType() != PRTokeniser.TK_NUMBER) {
            return -1;
        }
        return tokens.intValue();
    }

    /** The offsets a section's trailer (or cross-reference stream dictionary) points back to. */
    private static List<Integer> earlierSections(byte[] pdf, PRTokeniser tokens, int offset) throws IOException {
        if (offset < 0 || offset >= tokens.length()) {
            return List.of();
        }
        tokens.seek(offset);
        if (!tokens.nextToken()) {
            return List.of();
        }
        if ("xref".equals(tokens.getStringValue()) && tokens.getTokenType() == PRTokeniser.TK_OTHER) {
            // The table's rows hold only digits, spaces and 'n' or 'f': the first "trailer" after
            // them is the keyword, found without reading each row as tokens.
            int trailer = indexOf(pdf, TRAILER, (int) tokens.getFilePointer());
            if (trailer < 0) {
                return List.of();
            }
            tokens.seek(trailer);
            tokens.nextToken();
            return dictionaryPointers(tokens);
        }
        if (tokens.getTokenType() == PRTokeniser.TK_NUMBER && tokens.nextToken()
                && tokens.getTokenType() == PRTokeniser.TK_NUMBER && tokens.nextToken()
                && "obj".equals(tokens.getStringValue())) {
            return dictionaryPointers(tokens);
        }
        return List.of();
    }

    private static int indexOf(byte[] bytes, byte[] word, int from) {
        for (int i = Math.max(from, 0); i <= bytes.length - word.length; i++) {
            if (bytes[i] == word[0] && Arrays.equals(bytes, i, i + word.length, word, 0, word.length)) {
                return i;
            }
        }
        return -1;
    }

    private static List<Integer> dictionaryPointers(PRTokeniser tokens) throws IOException {
        List<Integer> pointers = new ArrayList<>();
        if (!tokens.nextToken() || tokens.getTokenType() != PRTokeniser.TK_START_DIC) {
            return pointers;
        }
        int depth = 1;
        boolean pointerNext = false;
        while (depth > 0 && tokens.nextToken()) {
            int type = tokens.getTokenType();
            if (type == PRTokeniser.TK_START_DIC || type == PRTokeniser.TK_START_ARRAY) {
                depth++;
            } else if (type == PRTokeniser.TK_END_DIC || type == PRTokeniser.TK_END_ARRAY) {
                depth--;
            } else if (pointerNext && type == PRTokeniser.TK_NUMBER) {
                pointers.add(tokens.intValue());
            }
            pointerNext = depth == 1 && type == PRTokeniser.TK_NAME
                    && ("Prev".equals(tokens.getStringValue()) || "XRefStm".equals(tokens.getStringValue()));
        }
        return pointers;
    }
}
