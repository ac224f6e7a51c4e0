package com.kivro.quillet.kinds;

import java.util.List;
import java.util.Locale;

/**
 * The one table of the kinds of file the plug-in knows: the endings and content types that name
 * each, and what the user calls it. Loading and text extraction both choose by it; the leading
 * bytes ({@link LeadingContent}) say what a file really is when its name and content disagree.
 */
public enum DocumentKind {
    // Kinds that open as a document, in the order their endings are tried.
    PDF("a PDF document", List.of(".pdf"), List.of("application/pdf")),
    SPREADSHEET("an Excel workbook", List.of(".xlsx", ".xlsm"),
            List.of("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")),
    WORD("a Word document", List.of(".docx"), List.of()),
    XML("an XML document", List.of(".xml", ".xsd"), List.of()),
    POWERPOINT("a PowerPoint 97-2003 presentation", List.of(".ppt"), List.of()),
    POWERPOINT_X("a PowerPoint presentation", List.of(".pptx"), List.of()),
    PAGES("a Pages document", List.of(".pages"), List.of()),
    KEYNOTE("a Keynote presentation", List.of(".key"), List.of()),
    // Kinds that only give their text.
    LEGACY_WORD("a Word 97-2003 document", List.of(".doc"), List.of()),
    RTF("an RTF document", List.of(".rtf"), List.of()),
    HTML("an HTML page", List.of(".html", ".htm"), List.of("text/html")),
    LEGACY_EXCEL("an Excel 97-2003 workbook", List.of(".xls"), List.of()),
    FILEMAKER_7("a FileMaker 7 file", List.of(".fp7"), List.of()),
    PAGES_ARCHIVE("a Pages document", List.of(".pages.zip"), List.of()),
    NUMBERS("a Numbers spreadsheet", List.of(".numbers", ".numbers.zip"), List.of()),
    JPEG("a JPEG image", List.of(".jpg", ".jpeg"), List.of()),
    IMAGE("an image", List.of(".gif", ".png", ".bmp", ".pict"), List.of()),
    PLAIN_TEXT("a text file", List.of(".txt", ".csv", ".tab"), List.of()),
    OUTLOOK("an Outlook message", List.of(".msg"), List.of()),
    // Known by content alone.
    PROTECTED_OFFICE("an Office document protected by a password", List.of(), List.of()),
    UNKNOWN("a file of a kind the plug-in does not know", List.of(), List.of());

    private final String description;
    private final List<String> endings;
    private final List<String> contentTypes;

    DocumentKind(String description, List<String> endings, List<String> contentTypes) {
        this.description = description;
        this.endings = endings;
        this.contentTypes = contentTypes;
    }

    /** What a user calls a file of this kind, with its article ("an Excel workbook"). */
    public String description() {
        return description;
    }

    /** The ending a file of this kind usually has; empty for the kinds known by content alone. */
    public String usualEnding() {
        return endings.isEmpty() ? "" : endings.get(0);
    }

    /**
     * The kind a name and content type give: a content type of a document kind first, then the
     * lower-cased name's ending, then the text content types; {@link #UNKNOWN} when none does.
     */
    public static DocumentKind of(String name, String contentType) {
        for (DocumentKind kind : values()) {
            if (kind.opensAsDocument() && contentType != null && kind.contentTypes.contains(contentType)) {
                return kind;
            }
        }
        String lower = name == null ? "" : name.toLowerCase(Locale.ROOT);
        for (DocumentKind kind : values()) {
            if (kind.endings.stream().anyMatch(lower::endsWith)) {
                return kind;
            }
        }
        if (contentType != null) {
            for (DocumentKind kind : values()) {
                if (kind.contentTypes.contains(contentType)) {
                    return kind;
                }
            }
            if (contentType.startsWith("text/")) {
                return PLAIN_TEXT;
            }
        }
        return UNKNOWN;
    }

    /** Whether a folder of this kind's name is one document (a bundle), not a folder of files. */
    public boolean isBundle() {
        return this == PAGES || this == KEYNOTE || this == NUMBERS;
    }

    /** Whether this kind opens as a document of its own; the others are read for their text only. */
    public boolean opensAsDocument() {
        return ordinal() <= KEYNOTE.ordinal();
    }

    /** The kinds that are Office XML packages (ZIP archives). */
    public boolean isOfficeXml() {
        return this == WORD || this == SPREADSHEET || this == POWERPOINT_X;
    }

    /** The kinds stored in the older Office container format. */
    public boolean isOfficeContainer() {
        return this == LEGACY_WORD || this == LEGACY_EXCEL || this == POWERPOINT || this == OUTLOOK;
    }
}
