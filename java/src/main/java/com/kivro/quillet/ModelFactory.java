package com.kivro.quillet;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.types.InputStreamInfo;
import com.kivro.quillet.pdf.PdfModel;
import com.kivro.quillet.textonly.KeynoteModel;
import com.kivro.quillet.textonly.PagesModel;
import com.kivro.quillet.textonly.PowerPointModel;
import com.kivro.quillet.textonly.PowerPointXModel;
import com.kivro.quillet.textonly.ReadOnlyModel;
import com.kivro.quillet.word.DocModel;
import com.kivro.quillet.workbook.WorkbookModel;
import com.kivro.quillet.xml.XmlModel;
import java.io.BufferedInputStream;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Locale;
import java.util.Properties;
import java.util.zip.ZipInputStream;

/**
 * Picks the document kind for an input, by content type first and then by the lower-cased file
 * name, and has it read the input. Anything not recognised is the read-only kind.
 */
public final class ModelFactory {
    static final String SPREADSHEET_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    static final String PDF_TYPE = "application/pdf";
    /** A stream that cannot go back is read through a buffer of this size while it is sniffed. */
    static final int SNIFF_BUFFER = 8192;
    /** How far the sniffing may read before the stream goes back to its start. */
    static final int SNIFF_LIMIT = 4096;

    private ModelFactory() {
    }

    enum Kind { WORD, SPREADSHEET, PDF, XML, POWERPOINT, POWERPOINT_X, PAGES, KEYNOTE, READ_ONLY }

    /**
     * The document of the input's kind, having read the input. A kind that fails to read is
     * closed again (its working files removed) before the failure goes on.
     */
    public static QuilletModel modelForInput(InputStreamInfo input, Properties properties,
            boolean readUnknownAsText) throws Exception {
        Choice choice = choose(input, readUnknownAsText);
        input = choice.input;
        Kind kind = choice.kind;
        boolean readUnknown = choice.readUnknown;
        QuilletModel model;
        try {
            model = newModel(kind, properties, readUnknown);
        } catch (Exception | Error e) {
            closeQuietly(input.getStream(), e);
            throw e;
        }
        try {
            model.setInput(input);
        } catch (Exception | Error e) {
            try {
                model.close();
            } catch (IOException | RuntimeException closing) {
                e.addSuppressed(closing);
            }
            closeQuietly(input.getStream(), e);
            throw e;
        }
        return model;
    }

    /** The kind, the input to give it (a sniffed stream may have been wrapped) and the read-only rule. */
    static final class Choice {
        final Kind kind;
        final InputStreamInfo input;
        final boolean readUnknown;

        Choice(Kind kind, InputStreamInfo input, boolean readUnknown) {
            this.kind = kind;
            this.input = input;
            this.readUnknown = readUnknown;
        }
    }

    static Choice choose(InputStreamInfo input, boolean readUnknownAsText) throws IOException {
        Kind kind = kindByType(input.getContentType());
        String name = input.getName() == null ? null : input.getName().toLowerCase(Locale.ROOT);
        if (kind != null || name == null) {
            return new Choice(kind == null ? Kind.READ_ONLY : kind, input, readUnknownAsText);
        }
        if (!name.endsWith(".xls")) {
            Kind byName = kindByName(name);
            return new Choice(byName == null ? Kind.READ_ONLY : byName, input, readUnknownAsText);
        }
        InputStream stream = input.getStream();
        if (stream == null) {
            return new Choice(Kind.READ_ONLY, input, true);
        }
        if (!stream.markSupported()) {
            stream = new BufferedInputStream(stream, SNIFF_BUFFER);
            input = input.withStream(stream);
        }
        // An Office XML workbook under the old extension is a spreadsheet; a true old one is read-only.
        return startsWithZipEntry(stream) ? new Choice(Kind.SPREADSHEET, input, readUnknownAsText)
                : new Choice(Kind.READ_ONLY, input, true);
    }

    static Kind kindByType(String contentType) {
        if (contentType == null) {
            return null;
        }
        if (contentType.equals(SPREADSHEET_TYPE)) {
            return Kind.SPREADSHEET;
        }
        if (contentType.equals(PDF_TYPE)) {
            return Kind.PDF;
        }
        return null;
    }

    /** By the ending of a lower-cased name; ".xls" is sniffed by the caller. */
    static Kind kindByName(String name) {
        if (name.endsWith(".pdf")) {
            return Kind.PDF;
        } else if (name.endsWith(".xlsx") || name.endsWith(".xlsm")) {
            return Kind.SPREADSHEET;
        } else if (name.endsWith(".docx")) {
            return Kind.WORD;
        } else if (name.endsWith(".xml") || name.endsWith(".xsd")) {
            return Kind.XML;
        } else if (name.endsWith(".ppt")) {
            return Kind.POWERPOINT;
        } else if (name.endsWith(".pptx")) {
            return Kind.POWERPOINT_X;
        } else if (name.endsWith(".pages")) {
            return Kind.PAGES;
        } else if (name.endsWith(".key")) {
            return Kind.KEYNOTE;
        }
        return null;
    }

    private static QuilletModel newModel(Kind kind, Properties properties, boolean readUnknown)
            throws FeedbackException {
        switch (kind) {
            case WORD:
                return new DocModel(properties);
            case SPREADSHEET:
                return new WorkbookModel(properties);
            case PDF:
                return new PdfModel(properties);
            case XML:
                return new XmlModel();
            case POWERPOINT:
                return new PowerPointModel();
            case POWERPOINT_X:
                return new PowerPointXModel();
            case PAGES:
                return new PagesModel();
            case KEYNOTE:
                return new KeynoteModel();
            default:
                return new ReadOnlyModel(properties, readUnknown);
        }
    }

    // ---- Sniffing -----------------------------------------------------------------------

    /**
     * Whether the stream starts with a ZIP entry (an Office XML workbook under an old name). The
     * stream goes back to its start afterwards; the reading never goes past the mark's limit, so
     * the reset always succeeds, and anything that is not a ZIP archive simply gives false.
     */
    static boolean startsWithZipEntry(InputStream markable) throws IOException {
        markable.mark(SNIFF_LIMIT);
        try {
            ZipInputStream zip = new ZipInputStream(new Bounded(markable, SNIFF_LIMIT));
            return zip.getNextEntry() != null;
        } catch (IOException | RuntimeException e) {
            return false;
        } finally {
            markable.reset();
        }
    }

    private static void closeQuietly(InputStream stream, Throwable failure) {
        if (stream == null) {
            return;
        }
        try {
            stream.close();
        } catch (IOException e) {
            failure.addSuppressed(e);
        }
    }

    /** Ends after a number of bytes and never closes the stream below. */
    private static final class Bounded extends FilterInputStream {
        private int left;

        Bounded(InputStream in, int limit) {
            super(in);
            this.left = limit;
        }

        @Override
        public int read() throws IOException {
            if (left <= 0) {
                return -1;
            }
            int b = super.read();
            if (b >= 0) {
                left--;
            }
            return b;
        }

        @Override
        public int read(byte[] b, int off, int len) throws IOException {
            if (left <= 0) {
                return -1;
            }
            int n = super.read(b, off, Math.min(len, left));
            if (n > 0) {
                left -= n;
            }
            return n;
        }

        @Override
        public long skip(long n) throws IOException {
            long skipped = super.skip(Math.min(n, left));
            left -= (int) Math.max(0, skipped);
            return skipped;
        }

        @Override
        public int available() throws IOException {
            return Math.min(left, super.available());
        }

        @Override
        public void close() {
        }
    }
}
