package com.kivro.quillet.kinds;

import com.kivro.quillet.pkg.LeadingBytes;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

/**
 * What a file is by its content: the leading bytes tell a PDF, an RTF document, a ZIP archive
 * and the older Office container apart; an Office XML package's content types (its first entry)
 * and an Office container's streams tell which Office kind. Null when the content says nothing.
 */
public final class LeadingContent {
    /** How many leading bytes are looked at. */
    public static final int HEAD = 64 << 10;
    private static final int[] ZIP = {'P', 'K', 3, 4};
    private static final int[] OFFICE_CONTAINER = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    private static final byte[] PDF = "%PDF-".getBytes(StandardCharsets.US_ASCII);
    /** A PDF may have up to this many bytes of anything before its header. */
    private static final int PDF_HEADER_WITHIN = 1024;

    private LeadingContent() {
    }

    /** Whether the bytes start as the older Office container does (its streams then tell the kind). */
    public static boolean isOfficeContainer(byte[] head) {
        return LeadingBytes.startsWith(head, OFFICE_CONTAINER);
    }

    /**
     * The kind the leading bytes show, or null. A ZIP archive that is no Office XML package, and an
     * Office container, give null here: the container's kind needs its streams ({@link #ofContainer}).
     */
    public static DocumentKind of(byte[] head) {
        if (LeadingBytes.startsWith(head, ZIP)) {
            return officeXmlKind(head);
        }
        if (LeadingBytes.startsWith(head, '{', '\\', 'r', 't', 'f')) {
            return DocumentKind.RTF;
        }
        if (LeadingBytes.startsWith(head, 0xFF, 0xD8, 0xFF)) {
            return DocumentKind.JPEG;
        }
        return indexOf(head, PDF, PDF_HEADER_WITHIN) >= 0 ? DocumentKind.PDF : null;
    }

    /**
     * The kind of an Office container by the streams at its top, or null when it shows none we know
     * (or cannot be read, which the kind reading it then reports).
     */
    public static DocumentKind ofContainer(InputStream whole) {
        Set<String> names = new HashSet<>();
        try (POIFSFileSystem container = new POIFSFileSystem(whole)) {
            container.getRoot().getEntryNames().forEach(names::add);
        } catch (IOException | RuntimeException e) {
            return null;
        }
        if (names.contains("EncryptionInfo") && names.contains("EncryptedPackage")) {
            return DocumentKind.PROTECTED_OFFICE;
        }
        if (names.contains("WordDocument")) {
            return DocumentKind.LEGACY_WORD;
        }
        if (names.contains("Workbook") || names.contains("Book")) {
            return DocumentKind.LEGACY_EXCEL;
        }
        if (names.contains("PowerPoint Document")) {
            return DocumentKind.POWERPOINT;
        }
        return names.stream().anyMatch(n -> n.startsWith("__substg1.0_")) ? DocumentKind.OUTLOOK : null;
    }

    /**
     * Word, workbook or presentation by the main part its content types declare, or by the folder
     * its entries are in; null when the leading bytes show neither.
     */
    private static DocumentKind officeXmlKind(byte[] head) {
        try (ZipInputStream zip = new ZipInputStream(new ByteArrayInputStream(head))) {
            ZipEntry entry;
            while ((entry = zip.getNextEntry()) != null) {
                String name = entry.getName();
                DocumentKind kind = name.equals("[Content_Types].xml")
                        ? byMainPart(new String(zip.readNBytes(HEAD), StandardCharsets.UTF_8)) : byFolder(name);
                if (kind != null) {
                    return kind;
                }
            }
        } catch (IOException | RuntimeException e) {
            // The leading bytes end inside an entry: what was seen so far is all there is.
        }
        return null;
    }

    private static DocumentKind byMainPart(String contentTypes) {
        if (contentTypes.contains("wordprocessingml.document.main") || contentTypes.contains("wordprocessingml.template.main")
                || contentTypes.contains("ms-word.document.macroEnabled.main")) {
            return DocumentKind.WORD;
        }
        if (contentTypes.contains("spreadsheetml.sheet.main") || contentTypes.contains("spreadsheetml.template.main")
                || contentTypes.contains("ms-excel.sheet.macroEnabled.main")) {
            return DocumentKind.SPREADSHEET;
        }
        if (contentTypes.contains("presentationml.presentation.main") || contentTypes.contains("presentationml.slideshow.main")
                || contentTypes.contains("ms-powerpoint.presentation.macroEnabled.main")) {
            return DocumentKind.POWERPOINT_X;
        }
        return null;
    }

    private static DocumentKind byFolder(String entryName) {
        if (entryName.startsWith("word/")) {
            return DocumentKind.WORD;
        }
        if (entryName.startsWith("xl/")) {
            return DocumentKind.SPREADSHEET;
        }
        return entryName.startsWith("ppt/") ? DocumentKind.POWERPOINT_X : null;
    }

    private static int indexOf(byte[] bytes, byte[] part, int within) {
        int last = Math.min(bytes.length - part.length, within);
        for (int i = 0; i <= last; i++) {
            if (Arrays.equals(bytes, i, i + part.length, part, 0, part.length)) {
                return i;
            }
        }
        return -1;
    }
}
