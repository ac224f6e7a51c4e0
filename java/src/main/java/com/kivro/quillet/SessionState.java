package com.kivro.quillet;

import com.kivro.fmplugin.DiffPlugin;
import java.io.IOException;

/**
 * What one server session keeps between its calls: its open document and its comparison
 * styles. Sessions run at once on their own threads and never see each other's.
 */
final class SessionState {
    private final DiffPlugin comparison = new DiffPlugin();
    private QuilletModel document;

    /** The open document, or null. */
    synchronized QuilletModel document() {
        return document;
    }

    synchronized void open(QuilletModel loaded) {
        document = loaded;
    }

    /** A document that fails to close stays open, and the failure is the caller's. */
    synchronized void closeDocument() throws IOException {
        if (document != null) {
            document.close();
            document = null;
        }
    }

    /** Closes the document and forgets it even when closing fails (the session or plug-in ends). */
    synchronized void forgetDocument() throws IOException {
        QuilletModel closing = document;
        document = null;
        if (closing != null) {
            closing.close();
        }
    }

    DiffPlugin comparison() {
        return comparison;
    }
}
