package com.kivro.quillet.pdf;

import com.kivro.plinth.FeedbackException;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.parser.PdfTextExtractor;
import java.io.IOException;
import java.io.Reader;
import java.util.concurrent.TimeUnit;
import java.util.function.LongSupplier;

/**
 * The text of every page in order, extracted one page at a time as the reader asks for more, so
 * a long document is never held as one string. Pages are separated by a line feed once some text
 * has been given; a page without text adds nothing. Each page's work is weighed before the
 * library extracts it, and a page past the bounds fails the read with the reason. The whole
 * reading has a deadline that grows with the file's size, so a small file repeating a heavy page
 * thousands of times fails too; no real document's text takes that long.
 */
public final class PdfPageText extends Reader {
    private final PdfTextExtractor extractor;
    private final PdfReader reader;
    private final int pages;
    private final PdfPageWork work;
    private final String name;
    private final long allowedNanos;
    private final LongSupplier clock;
    private long started = -1;
    private int nextPage = 1;
    private boolean anyText;
    private String current = "";
    private int position;

    public PdfPageText(PdfReader reader, String name) {
        this(reader, name, allowedSeconds(reader.getFileLength()), System::nanoTime);
    }

    PdfPageText(PdfReader reader, String name, long allowedSeconds, LongSupplier clock) {
        this.reader = reader;
        this.name = name;
        this.allowedNanos = TimeUnit.SECONDS.toNanos(allowedSeconds);
        this.clock = clock;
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

    /**
     * Twenty seconds, and one more for every 20 KB of file: ordinary pages take some 5 ms for
     * each 20 KB on a machine at rest, so even a busy one stays far inside.
     */
    static long allowedSeconds(long fileLength) {
        return 20 + fileLength / 20_000;
    }

    private String extract(int page) throws IOException {
        if (started < 0) {
            started = clock.getAsLong();
        } else if (clock.getAsLong() - started > allowedNanos) {
            throw new IOException("The text of the PDF " + name + " cannot be extracted: after " + (page - 1) + " of "
                    + pages + " pages it has taken more than " + TimeUnit.NANOSECONDS.toSeconds(allowedNanos)
                    + " seconds, far longer than a file of its size should. The file is damaged or made to exhaust"
                    + " the reader.");
        }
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
