package com.kivro.plinth.clipboard;

/** Clipboard XML that is well formed but holds no FileMaker object we know. */
public class InvalidClipboardException extends Exception {
    public InvalidClipboardException(String message) {
        super(message);
    }

    public InvalidClipboardException(String message, Throwable cause) {
        super(message, cause);
    }
}
