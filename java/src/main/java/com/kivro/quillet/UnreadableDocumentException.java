package com.kivro.quillet;

import com.kivro.plinth.FeedbackException;

/**
 * A file that does not read as the kind its name claims (not an archive, not a presentation),
 * with a message for the user. Text extraction falls back to reading such a file as plain text
 * when its bytes are text.
 */
public class UnreadableDocumentException extends FeedbackException {
    private static final long serialVersionUID = 1L;

    public UnreadableDocumentException(String message) {
        super(message);
    }

    public UnreadableDocumentException(String message, Throwable cause) {
        super(message, cause);
    }
}
