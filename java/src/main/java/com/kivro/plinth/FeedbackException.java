package com.kivro.plinth;

/** A failure whose message is written for the FileMaker user and shown as the last error. */
public class FeedbackException extends Exception {
    public FeedbackException(String message) {
        super(message);
    }

    public FeedbackException(String message, Throwable cause) {
        super(message, cause);
    }
}
