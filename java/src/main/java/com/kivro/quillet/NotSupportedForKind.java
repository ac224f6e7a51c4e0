package com.kivro.quillet;

import com.kivro.plinth.FeedbackException;

/**
 * An operation the open document's kind does not offer (fields of a text-only kind, saving a
 * presentation, substituting in a workbook). Every kind refuses with this one type and wording.
 */
public final class NotSupportedForKind extends FeedbackException {
    private static final long serialVersionUID = 1L;
    /** Added for the older Office formats, whose newer XML forms do offer the operation. */
    public static final String OFFICE_NOTE = ". Note that for Microsoft Office documents, this feature is only"
            + " supported in the newer XML format in Microsoft Office 2007 and later.";

    private NotSupportedForKind(String message) {
        super(message);
    }

    public static NotSupportedForKind fieldList(boolean officeNote) {
        return new NotSupportedForKind("You cannot get a list of fields for this document type"
                + (officeNote ? OFFICE_NOTE : ""));
    }

    /** "Reading values is not supported for the file a.key", with the note where it applies. */
    public static NotSupportedForKind operation(String operation, String fileName, boolean officeNote) {
        return new NotSupportedForKind(operation + " is not supported for the file " + fileName
                + (officeNote ? OFFICE_NOTE : ""));
    }
}
