package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.logging.LogSafe;
import java.io.Reader;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.Properties;
import java.util.logging.Logger;

/**
 * The text of a file that no document kind reads, chosen by the lower-cased name's ending (and
 * the content type for HTML and text) in the order of the table below; the first match wins.
 */
public final class ReadOnlyText {
    private static final Logger log = Logger.getLogger(ReadOnlyText.class.getName());
    /**
     * The one-byte mask that FileMaker .fp7 files combine their text with. Our own fixed value:
     * each byte of such a file is given as one character, the byte XOR this mask.
     */
    public static final int FP7_TEXT_MASK = 0x5A;
    static final int PEEK = 256;
    private static final byte[] RTF_HEADER = "{\\rtf1".getBytes(StandardCharsets.US_ASCII);

    private ReadOnlyText() {
    }

    /** Reads a file's text; {@code readUnknown} says whether it is read even if nothing matches. */
    private interface Extractor {
        Reader extract(Source source, boolean readUnknown) throws Exception;
    }

    private interface Match {
        boolean test(String name, String type);
    }

    private static final class Rule {
        final Match match;
        final Extractor extractor;

        Rule(Match match, Extractor extractor) {
            this.match = match;
            this.extractor = extractor;
        }
    }

    private static Rule ending(String[] endings, Extractor extractor) {
        return new Rule((name, type) -> Arrays.stream(endings).anyMatch(name::endsWith), extractor);
    }

    private static Rule ending(String ending, Extractor extractor) {
        return ending(new String[] {ending}, extractor);
    }

    private static Extractor text(TextReading reading) {
        return (source, readUnknown) -> new StringReader(reading.read(source));
    }

    private interface TextReading {
        String read(Source source) throws Exception;
    }

    private static final List<Rule> RULES = List.of(
            ending(".doc", text(LegacyWordText::read)),
            ending(".rtf", text(RtfText::read)),
            new Rule((name, type) -> name.endsWith(".html") || name.endsWith(".htm") || "text/html".equals(type),
                    text(HtmlText::read)),
            ending(".xls", text(LegacyExcelText::read)),
            ending(".fp7", (source, readUnknown) -> new MaskedBytesReader(source.open(), FP7_TEXT_MASK)),
            ending(".pages.zip", text(IWorkText::pages)),
            ending(".numbers.zip", text(IWorkText::numbers)),
            ending(new String[] {"jpg", "jpeg"}, text(JpegMetadataText::read)),
            ending(new String[] {"gif", "png", "bmp", "pict"}, (source, readUnknown) -> null),
            new Rule((name, type) -> name.endsWith(".txt") || name.endsWith(".csv") || name.endsWith(".tab")
                    || type != null && type.startsWith("text/"), (source, readUnknown) -> TextDecoding.reader(source)),
            ending(".msg", text(OutlookText::read)),
            ending(".xml", (source, readUnknown) -> TextDecoding.reader(source)),
            new Rule((name, type) -> true,
                    (source, readUnknown) -> readUnknown ? TextDecoding.reader(source) : null));

    /** The text, or null for none. */
    public static Reader extract(Source source, Properties options, boolean readUnknownAsText) throws Exception {
        if (source.isDirectory()) {
            return folderText(source);
        }
        log.info("Extracting text from file named " + source.name() + " / mimetype " + source.contentType()
                + " with flags '" + LogSafe.options(options) + "'");
        String name = source.name() == null ? "" : source.name().toLowerCase(Locale.ROOT);
        byte[] head = source.head(PEEK);
        if (head.length == 0) {
            return null;
        }
        if (startsWith(head, RTF_HEADER) && !name.endsWith(".rtf")) {
            name += ".rtf";
        }
        for (Rule rule : RULES) {
            if (rule.match.test(name, source.contentType())) {
                return rule.extractor.extract(source, readUnknownAsText);
            }
        }
        return null;
    }

    /** A Pages or Numbers bundle is read as one; any other folder gives its entries' names. */
    private static Reader folderText(Source source) throws Exception {
        String name = source.file().getName().toLowerCase(Locale.ROOT);
        if (name.endsWith(".pages")) {
            return new StringReader(IWorkText.pages(source));
        }
        if (name.endsWith(".numbers")) {
            return new StringReader(IWorkText.numbers(source));
        }
        String[] entries = source.file().list();
        List<String> names = entries == null ? new ArrayList<>() : Arrays.asList(entries);
        return new StringReader(String.join("\r", names));
    }

    private static boolean startsWith(byte[] bytes, byte[] prefix) {
        return bytes.length >= prefix.length && Arrays.equals(bytes, 0, prefix.length, prefix, 0, prefix.length);
    }

    /** A library's failure on a damaged or foreign file, as a message for the user. */
    static FeedbackException unreadable(String what, Source source, Throwable failure) {
        String detail = failure.getMessage();
        return new FeedbackException("Unable to read the " + what + " " + source.name()
                + (detail == null || detail.isEmpty() ? " (" + failure.getClass().getSimpleName() + ")" : ": " + detail),
                failure);
    }

}
