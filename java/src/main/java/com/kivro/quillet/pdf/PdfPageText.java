package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.parser.PdfTextExtractor;
import java.io.IOException;
import java.io.Reader;

/**
 * The text of every page in order, extracted one page at a time as the reader asks for more, so
 * a long document is never held as one string. Pages are separated by a line feed once some text
 * has been given; a page without text adds nothing. Each page's work is weighed before the
 * library extracts it, and a page past the bounds fails the read with the reason.
 */
public final class PdfPageText extends Reader {
    private final PdfTextExtractor extractor;
    private final PdfReader reader;
    private final int pages;
    private final PdfPageWork work;
    private int nextPage = 1;
    private boolean anyText;
    private String current = "";
    private int position;

    public PdfPageText(PdfReader reader, String name) {
        this.reader = reader;
        this.work = new PdfPageWork(name);
        this.extractor = new PdfTextExtractor(reader);
        this.pages = reader.getNumberOfPages();
    }

    @Override
    public int read(char[] buffer, int offset, int length) throws IOException {
        if (length == 0) {
            return 0;
        }
        while (position == current.length()) {
            if (nextPage > pages) {
                return -1;
            }
            int page = nextPage++;
            if (!hasContent(page)) {
                continue;
            }
            String text = extract(page);
            if (text == null || text.isEmpty()) {
                continue;
            }
            current = anyText ? "\n" + text : text;
            anyText = true;
            position = 0;
        }
        int count = Math.min(length, current.length() - position);
        current.getChars(position, position + count, buffer, offset);
        position += count;
        return count;
    }

    private String extract(int page) throws IOException {
        try {
            work.check(reader, page);
        } catch (FeedbackException refused) {
            throw new IOException(refused.getMessage(), refused);
        }
        return extractor.getTextFromPage(page);
    }

    /** A page without content has no text; the extractor expects content on every page. */
    private boolean hasContent(int page) {
        PdfDictionary dictionary = reader.getPageN(page);
        return dictionary != null && dictionary.get(PdfName.CONTENTS) != null;
    }

    @Override
    public void close() {
        nextPage = pages + 1;
        current = "";
        position = 0;
    }
}
