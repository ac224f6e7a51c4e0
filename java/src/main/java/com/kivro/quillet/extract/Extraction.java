package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentProblems;
import com.kivro.quillet.ModelFactory;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.textonly.ReadOnlyModel;
import java.io.IOException;
import java.io.Reader;
import java.io.UncheckedIOException;
import java.util.Locale;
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

    /** The most text one call gives: far more than any real document holds, and still a FileMaker field's worth. */
    public static final int MAX_TEXT_CHARS = 64_000_000;

    /**
     * The file's text. A kind that fails to read the file for an internal reason (usually a file
     * that is not what its name claims) gives way to the file's bytes read as text, when they are
     * text; otherwise, and for input, output and user-message failures, the call fails.
     */
    public static String text(Inputs inputs, boolean onlyKnownTypes, Supplier<String> argument) throws Exception {
        QuilletModel model;
        try {
            model = ModelFactory.modelForInput(inputs.open(), new Properties(), !onlyKnownTypes,
                    ModelFactory.Purpose.TEXT);
        } catch (Exception | StackOverflowError e) {
            boolean callFailed = !(e instanceof UnreadableDocumentException)
                    && (e instanceof IOException || e instanceof UncheckedIOException
                            || e instanceof FeedbackException || e instanceof SecurityException);
            if (callFailed) {
                throw e;
            }
            model = plainText(inputs, onlyKnownTypes, e);
            log.log(Level.WARNING, "Unable to generate XML model for " + argument.get()
                    + ", falling back to plain-text model", e);
        }
        try (QuilletModel document = model) {
            return readAll(document.getText(), document.getFilename());
        } catch (OutOfMemoryError e) {
            throw DocumentProblems.tooLarge(model.getFilename(), e);
        }
    }

    /** The file read as plain text after its kind failed, if its bytes are text; else the kind's failure. */
    private static QuilletModel plainText(Inputs inputs, boolean onlyKnownTypes, Throwable kindFailure)
            throws Exception {
        ReadOnlyModel model = new ReadOnlyModel(!onlyKnownTypes);
        try {
            InputStreamInfo input = inputs.open();
            model.setInput(input);
            if (!model.isText()) {
                String name = input.getName();
                throw kindFailure instanceof UnreadableDocumentException unreadable ? unreadable
                        : DocumentProblems.damaged(name, DocumentKind.of(name, input.getContentType()), kindFailure);
            }
            return model;
        } catch (Exception | Error e) {
            model.close();
            throw e;
        }
    }

    /** The file's keywords, one per line; no fallback. */
    public static String keywords(Inputs inputs) throws Exception {
        try (QuilletModel document = ModelFactory.modelForInput(inputs.open(), new Properties(), true,
                ModelFactory.Purpose.TEXT)) {
            return readAll(document.getIndex(), document.getFilename());
        } catch (OutOfMemoryError e) {
            throw DocumentProblems.tooLarge(null, e);
        }
    }

    public static String readAll(Reader reader) throws IOException, FeedbackException {
        return readAll(reader, null);
    }

    /** All of the text, refused past {@link #MAX_TEXT_CHARS} naming the file. */
    public static String readAll(Reader reader, String name) throws IOException, FeedbackException {
        return readAll(reader, name, MAX_TEXT_CHARS);
    }

    static String readAll(Reader reader, String name, int limit) throws IOException, FeedbackException {
        if (reader == null) {
            return "";
        }
        try (reader) {
            StringBuilder out = new StringBuilder();
            char[] buffer = new char[65536];
            int n;
            while ((n = reader.read(buffer)) >= 0) {
                if (out.length() + n > limit) {
                    throw new FeedbackException(String.format(Locale.ROOT, "The text of %s is longer than %,d"
                            + " characters, more than one call gives. Split it into smaller files.",
                            name == null ? "this file" : "the file " + name, limit));
                }
                out.append(buffer, 0, n);
            }
            return out.toString();
        }
    }
}
