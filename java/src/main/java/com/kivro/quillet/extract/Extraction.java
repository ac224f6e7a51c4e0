package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.types.InputStreamInfo;
import com.kivro.quillet.ModelFactory;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.textonly.ReadOnlyModel;
import java.io.IOException;
import java.io.Reader;
import java.io.UncheckedIOException;
import java.util.Properties;
import java.util.function.Supplier;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Text and keywords of any file, through a document object of its own that lives only for the
 * call (the open document is never touched).
 */
public final class Extraction {
    private static final Logger log = Logger.getLogger(Extraction.class.getName());

    private Extraction() {
    }

    /** Resolves the argument into an input, afresh each time it is asked. */
    public interface Inputs {
        InputStreamInfo open() throws Exception;
    }

    /**
     * The file's text. A kind that fails to read the file for an internal reason (usually a file
     * that is not what its name claims) gives way to the read-only kind over the same argument;
     * input, output and user-message failures fail the call.
     */
    public static String text(Inputs inputs, boolean onlyKnownTypes, Supplier<String> argument) throws Exception {
        QuilletModel model;
        try {
            model = ModelFactory.modelForInput(inputs.open(), new Properties(), !onlyKnownTypes);
        } catch (IOException | UncheckedIOException | FeedbackException | SecurityException e) {
            throw e;
        } catch (Exception | StackOverflowError e) {
            log.log(Level.WARNING, "Unable to generate XML model for " + argument.get()
                    + ", falling back to plain-text model", e);
            model = new ReadOnlyModel(!onlyKnownTypes);
            model.setInput(inputs.open());
        }
        try (QuilletModel document = model) {
            return readAll(document.getText());
        }
    }

    /** The file's keywords, one per line; no fallback. */
    public static String keywords(Inputs inputs) throws Exception {
        try (QuilletModel document = ModelFactory.modelForInput(inputs.open(), new Properties(), true)) {
            return readAll(document.getIndex());
        }
    }

    public static String readAll(Reader reader) throws IOException {
        if (reader == null) {
            return "";
        }
        try (reader) {
            StringBuilder out = new StringBuilder();
            char[] buffer = new char[65536];
            int n;
            while ((n = reader.read(buffer)) >= 0) {
                out.append(buffer, 0, n);
            }
            return out.toString();
        }
    }
}
