package com.kivro.quillet;

import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The document libraries log through the JDK's logging into the plug-in's log. Their INFO lines
 * (an unsupported formatting code, a property set written) come once per document and say
 * nothing a user can act on, so only their warnings and errors are kept.
 */
final class LibraryLogging {
    // The log manager holds loggers weakly; a level set on a collected logger would be lost.
    private static final List<Logger> QUIETED = List.of(Logger.getLogger("org.apache.poi"));

    static {
        for (Logger logger : QUIETED) {
            logger.setLevel(Level.WARNING);
        }
    }

    private LibraryLogging() {
    }

    /** Sets the levels (once, when the class is first used). */
    static void quiet() {
        // the static initialiser does the work
    }
}
