package com.kivro.quillet;

/**
 * A file that does not read as the kind its name claims (not an archive, not a presentation).
 * It is neither an input failure nor a message for the user alone: text extraction falls back to
 * reading such a file as plain text.
 */
public class UnreadableDocumentException extends Exception {
    private static final long serialVersionUID = 1L;

    public UnreadableDocumentException(String message) {
        super(message);
    }

    public UnreadableDocumentException(String message, Throwable cause) {
        super(message, cause);
    }
}
