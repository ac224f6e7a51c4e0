package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.pkg.BoundedInputStream;
import com.kivro.quillet.pkg.SafeXml;
import java.io.File;
import java.io.FileInputStream;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.StringReader;
import java.util.HashSet;
import java.util.Set;
import java.util.zip.GZIPInputStream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import org.xml.sax.Attributes;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.helpers.DefaultHandler;

/**
 * Text of Pages, Keynote and Numbers documents, from the index XML of a bundle folder or of its
 * ZIP form. The index is read as events, never as a whole tree; its unpacked size is bounded so
 * that a small archive cannot make gigabytes of text.
 */
public final class IWorkText {
    /** Bytes an index may unpack to; real indexes stay within a few megabytes. */
    static final long MAX_INDEX_BYTES = 64L << 20;
    static final String UNPARSABLE = "Unable to parse document format";

    private IWorkText() {
    }

    private enum Rule { PAGES, KEYNOTE, KEYNOTE_COMPRESSED, NUMBERS }

    public static String pages(Source source) throws FeedbackException, IOException {
        return read(source, "index.xml.gz", "index.xml", Rule.PAGES, Rule.PAGES,
                "Unable to locate index.xml.gz in pages document");
    }

    public static String numbers(Source source) throws FeedbackException, IOException {
        return read(source, "index.xml.gz", "index.xml", Rule.NUMBERS, Rule.NUMBERS,
                "Unable to locate index.xml.gz in numbers document");
    }

    public static String keynote(Source source) throws FeedbackException, IOException {
        return read(source, "index.apxl.gz", "index.apxl", Rule.KEYNOTE_COMPRESSED, Rule.KEYNOTE,
                "Unable to locate index.apxl in Keynote document");
    }

    /**
     * A bundle folder holds the compressed index itself; an archive's first entry ending in the
     * compressed or the plain name is read by the rule for that form.
     */
    private static String read(Source source, String compressedName, String plainName, Rule compressedRule,
            Rule plainRule, String missing) throws FeedbackException, IOException {
        if (source.isDirectory()) {
            File index = new File(source.file(), compressedName);
            if (!index.isFile()) {
                throw new FeedbackException(missing);
            }
            try (InputStream in = new GZIPInputStream(limited(new FileInputStream(index)))) {
                return parse(limited(in), compressedRule);
            }
        }
        try (ZipInputStream zip = new ZipInputStream(source.open())) {
            ZipEntry entry;
            while ((entry = zip.getNextEntry()) != null) {
                String name = entry.getName();
                if (name.endsWith(compressedName)) {
                    return parse(limited(new GZIPInputStream(limited(zip))), compressedRule);
                }
                if (name.endsWith(plainName)) {
                    return parse(limited(zip), plainRule);
                }
            }
        } catch (java.util.zip.ZipException | IllegalArgumentException | java.io.EOFException e) {
            throw new FeedbackException("The archive " + source.name() + " is damaged or incomplete: "
                    + e.getMessage(), e);
        }
        throw new FeedbackException(missing);
    }

    private static String parse(InputStream index, Rule rule) throws FeedbackException, IOException {
        Collector collector = collectorFor(rule);
        try {
            SafeXml.newSaxParser(false).parse(new InputSource(new UnclosedStream(index)), collector);
        } catch (SAXException e) {
            throw new FeedbackException(UNPARSABLE, e);
        } catch (java.util.zip.ZipException | java.io.EOFException e) {
            throw new FeedbackException(UNPARSABLE, e);
        }
        return collector.text();
    }

    private static Collector collectorFor(Rule rule) {
        switch (rule) {
            case KEYNOTE:
                return new PagesCollector(true);
            case KEYNOTE_COMPRESSED:
                return new CompressedKeynoteCollector();
            case NUMBERS:
                return new NumbersCollector();
            default:
                return new PagesCollector(false);
        }
    }

    /** The events of an index become text; nothing external is ever fetched. */
    private abstract static class Collector extends DefaultHandler {
        final StringBuilder out = new StringBuilder();

        String text() {
            return out.toString();
        }

        boolean justAddedLineFeed() {
            return out.length() > 0 && out.charAt(out.length() - 1) == '\n';
        }

        @Override
        public InputSource resolveEntity(String publicId, String systemId) {
            return new InputSource(new StringReader(""));
        }
    }

    /**
     * Pages: character data outside ghost text, a line feed for each line break, two after each
     * paragraph. Keynote's plain form adds the two only when a line feed was not just added.
     */
    private static final class PagesCollector extends Collector {
        private final boolean keynote;
        private int ghostDepth;

        PagesCollector(boolean keynote) {
            this.keynote = keynote;
        }

        @Override
        public void startElement(String uri, String localName, String qName, Attributes attributes) {
            if (qName.equals("sf:ghost-text")) {
                ghostDepth++;
            } else if (qName.equals("sf:lnbr")) {
                out.append('\n');
            }
        }

        @Override
        public void endElement(String uri, String localName, String qName) {
            if (qName.equals("sf:ghost-text")) {
                ghostDepth--;
            } else if (qName.equals("sf:p") && !(keynote && justAddedLineFeed())) {
                out.append("\n\n");
            }
        }

        @Override
        public void characters(char[] ch, int start, int length) {
            if (ghostDepth == 0) {
                out.append(ch, start, length);
            }
        }
    }

    /**
     * Compressed Keynote: each run of character data between two tags, unless it holds a line
     * feed followed by white space (the index's own indentation), on a line of its own.
     */
    private static final class CompressedKeynoteCollector extends Collector {
        private final StringBuilder run = new StringBuilder();

        @Override
        public void startElement(String uri, String localName, String qName, Attributes attributes) {
            endRun();
        }

        @Override
        public void endElement(String uri, String localName, String qName) {
            endRun();
        }

        @Override
        public void characters(char[] ch, int start, int length) {
            run.append(ch, start, length);
        }

        @Override
        public void endDocument() {
            endRun();
        }

        private void endRun() {
            if (run.length() == 0) {
                return;
            }
            if (!hasIndentation(run)) {
                if (out.length() > 0) {
                    out.append('\n');
                }
                out.append(run);
            }
            run.setLength(0);
        }

        private static boolean hasIndentation(CharSequence text) {
            for (int i = 0; i + 1 < text.length(); i++) {
                if (text.charAt(i) == '\n' && Character.isWhitespace(text.charAt(i + 1))) {
                    return true;
                }
            }
            return false;
        }
    }

    /**
     * Numbers: cell values from the attributes sf:value (any element) and sfa:string (cell text
     * elements), each value once per document, a space between one element's values and a line
     * feed after them; character data too, and two line feeds after a paragraph unless a line
     * feed was just added.
     */
    private static final class NumbersCollector extends Collector {
        private final Set<String> seen = new HashSet<>();

        @Override
        public void startElement(String uri, String localName, String qName, Attributes attributes) {
            boolean any = false;
            for (int i = 0; i < attributes.getLength(); i++) {
                String attribute = attributes.getQName(i);
                boolean wanted = attribute.equals("sf:value")
                        || attribute.equals("sfa:string") && qName.equals("sf:cell-text");
                if (wanted && seen.add(attributes.getValue(i))) {
                    if (any) {
                        out.append(' ');
                    }
                    out.append(attributes.getValue(i));
                    any = true;
                }
            }
            if (any) {
                out.append('\n');
            }
        }

        @Override
        public void endElement(String uri, String localName, String qName) {
            if (qName.equals("sf:p") && !justAddedLineFeed()) {
                out.append("\n\n");
            }
        }

        @Override
        public void characters(char[] ch, int start, int length) {
            out.append(ch, start, length);
        }
    }

    /** Stops with a clear message once an index has unpacked to more than the bound. */
    private static InputStream limited(InputStream in) {
        return BoundedInputStream.failingPast(in, MAX_INDEX_BYTES, IndexTooLarge::new);
    }

    /** The parser closes what it reads; the archive stays open for the caller. */
    private static final class UnclosedStream extends FilterInputStream {
        UnclosedStream(InputStream in) {
            super(in);
        }

        @Override
        public void close() {
        }
    }

    /** An index past the bound: the document is refused, not read. */
    static final class IndexTooLarge extends IOException {
        private static final long serialVersionUID = 1L;

        IndexTooLarge() {
            super("The document's index unpacks to more than " + (MAX_INDEX_BYTES >> 20)
                    + " MB; it is not read");
        }
    }
}
