package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.logging.LogSafe;
import com.kivro.quillet.DocumentProblems;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.kinds.LeadingContent;
import java.io.Reader;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.EnumMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;
import java.util.logging.Logger;
import org.apache.poi.OldFileFormatException;

/**
 * The text of a file that opens as no document of its own, read as its kind (from the one table
 * of kinds) says.
 */
public final class ReadOnlyText {
    private static final Logger log = Logger.getLogger(ReadOnlyText.class.getName());
    /**
     * The one-byte mask that FileMaker .fp7 files combine their text with. Our own fixed value:
     * each byte of such a file is given as one character, the byte XOR this mask.
     */
    public static final int FP7_TEXT_MASK = 0x5A;
    static final int PEEK = 256;

    private ReadOnlyText() {
    }

    /** Reads a file's text; {@code readUnknown} says whether it is read even if nothing matches. */
    private interface Extractor {
        Reader extract(Source source, boolean readUnknown) throws Exception;
    }

    private interface TextReading {
        String read(Source source) throws Exception;
    }

    private static Extractor text(TextReading reading) {
        return (source, readUnknown) -> new StringReader(reading.read(source));
    }

    /** How each kind that is only read for its text is read; any other kind is read as unknown. */
    private static final Map<DocumentKind, Extractor> EXTRACTORS = new EnumMap<>(Map.ofEntries(
            Map.entry(DocumentKind.LEGACY_WORD, text(LegacyWordText::read)),
            Map.entry(DocumentKind.RTF, text(RtfText::read)),
            Map.entry(DocumentKind.HTML, text(HtmlText::read)),
            Map.entry(DocumentKind.LEGACY_EXCEL, text(LegacyExcelText::read)),
            Map.entry(DocumentKind.FILEMAKER_7, (source, readUnknown) -> new MaskedBytesReader(source.open(), FP7_TEXT_MASK)),
            Map.entry(DocumentKind.PAGES_ARCHIVE, text(IWorkText::pages)),
            Map.entry(DocumentKind.NUMBERS, text(IWorkText::numbers)),
            Map.entry(DocumentKind.JPEG, text(JpegMetadataText::read)),
            Map.entry(DocumentKind.IMAGE, (source, readUnknown) -> null),
            Map.entry(DocumentKind.PLAIN_TEXT, (source, readUnknown) -> TextDecoding.reader(source)),
            Map.entry(DocumentKind.OUTLOOK, text(OutlookText::read)),
            // An XML file reaches here when it did not parse as one: its text is still text.
            Map.entry(DocumentKind.XML, (source, readUnknown) -> TextDecoding.reader(source))));
    private static final Extractor UNKNOWN = (source, readUnknown) -> readUnknown ? TextDecoding.reader(source) : null;

    /**
     * The text, or null for none. The kind is the one chosen for the file, or null to choose by
     * its name and content type here (a file that starts like RTF is read as RTF whatever its name).
     */
    public static Reader extract(Source source, DocumentKind kind, Properties options, boolean readUnknownAsText)
            throws Exception {
        if (source.isDirectory()) {
            return folderText(source);
        }
        log.info("Extracting text from file named " + source.name() + " / mimetype " + source.contentType()
                + " with flags '" + LogSafe.options(options) + "'");
        byte[] head = source.head(PEEK);
        if (head.length == 0) {
            return null;
        }
        if (kind == null) {
            kind = DocumentKind.of(source.name(), source.contentType());
            if (LeadingContent.of(head) == DocumentKind.RTF) {
                kind = DocumentKind.RTF;
            }
        }
        return EXTRACTORS.getOrDefault(kind, UNKNOWN).extract(source, readUnknownAsText);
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

    /**
     * A library's failure on a damaged or foreign file, as a message for the user; the library's
     * account goes on as the cause. A file in a format older than the library reads says so.
     */
    static FeedbackException unreadable(DocumentKind kind, Source source, Throwable failure) {
        if (failure instanceof OldFileFormatException) {
            return new FeedbackException("The file " + source.name() + " was saved in a format older than Office 97,"
                    + " which is not read. Save it in a newer format in its application and try again.", failure);
        }
        return DocumentProblems.damaged(source.name(), kind, failure);
    }

}
