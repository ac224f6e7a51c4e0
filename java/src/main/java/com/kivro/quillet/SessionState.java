package com.kivro.quillet;

import com.kivro.fmplugin.DiffPlugin;
import com.kivro.plinth.FeedbackException;
import java.io.IOException;

/**
 * What one server session keeps between its calls: its open document and its comparison
 * styles. Sessions run at once on their own threads and never see each other's. Work on the
 * document holds this session's lock, so two calls of one session (or of the one shared
 * session, without session ids) never change the document at once; other sessions go on.
 */
final class SessionState {
    /** One call's work on the open document. */
    interface DocumentWork<T> {
        T apply(QuilletModel document) throws Exception;
    }

    /** Makes the document to open; runs under the session's lock. */
    interface DocumentLoad {
        QuilletModel load() throws Exception;
    }

    private final DiffPlugin comparison = new DiffPlugin();
    private QuilletModel document;

    /** The open document, or null. */
    synchronized QuilletModel document() {
        return document;
    }

    /** Runs the work on the open document; without one, fails with the given message. */
    synchronized <T> T withDocument(String noDocument, DocumentWork<T> work) throws Exception {
        if (document == null) {
            throw new FeedbackException(noDocument);
        }
        return work.apply(document);
    }

    /** Closes the open document, then opens the loaded one: a failed load leaves none open. */
    synchronized void replaceDocument(DocumentLoad load) throws Exception {
        closeDocument();
        document = load.load();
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
