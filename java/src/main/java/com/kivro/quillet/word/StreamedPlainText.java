package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.pkg.WorkingFolder;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The plain text of an unpacked Word package read straight from its part files, for a document
 * opened only for its text: the same text {@link PlainText} gives of the loaded package, with
 * the same refusals, but no part is held as a tree. A tree costs several times the parse that
 * feeds it, and text extraction never changes a part.
 */
public final class StreamedPlainText {
    private static final Logger log = Logger.getLogger(WordPackage.class.getName());

    private StreamedPlainText() {
    }

    public static String of(WorkingFolder folder, String fileName) throws FeedbackException, IOException {
        Bindings[] bindings = new Bindings[1];
        // The custom data is read as a load reads it, after the parts; a control that needs it sooner reads it then.
        PlainTextEvents.BindingSource source = () -> {
            if (bindings[0] == null) {
                try {
                    bindings[0] = new Bindings(WordPackage.readCustomData(folder, fileName));
                } catch (IOException e) {
                    // Not a failure of the part being read, which would only leave that part out.
                    throw new UncheckedIOException(e);
                }
            }
            return bindings[0];
        };
        StringBuilder text = new StringBuilder();
        for (WordPackage.PartFile part : WordPackage.fieldPartFiles(folder, fileName)) {
            int partStart = text.length();
            if (partStart > 0) {
                text.append('\n');
            }
            try {
                WordPackage.streamFieldPart(part.file(), part.name(), fileName, new PlainTextEvents(text, source));
            } catch (IOException e) {
                // A part that does not parse is left out whole, as a load leaves it out.
                text.setLength(partStart);
                log.log(Level.SEVERE, "Couldn't parse one section of the word file: " + e.getMessage(), e);
            }
        }
        source.get();
        return text.toString();
    }
}
