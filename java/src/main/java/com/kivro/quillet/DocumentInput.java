package com.kivro.quillet;

import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.pkg.PackageArchive;
import com.kivro.quillet.pkg.WorkingFolder;
import java.io.Closeable;
import java.io.IOException;
import java.io.InputStream;
import java.util.function.Function;

/**
 * What every kind does first with its input: take its name, take its bytes, and for the Office
 * XML kinds unpack the package into a working folder of the document's own.
 */
public final class DocumentInput {
    private DocumentInput() {
    }

    /** The input's name, or the kind's own default when it has none. */
    public static String name(InputStreamInfo input, String fallback) {
        String name = input.getName();
        return name == null || name.isEmpty() ? fallback : name;
    }

    /** The input's bytes; an input without any is refused as a file with nothing to read. */
    public static InputStream stream(InputStreamInfo input, String name) throws UnreadableDocumentException {
        InputStream stream = input.getStream();
        if (stream == null) {
            throw new UnreadableDocumentException("The file " + name + " has no content to read");
        }
        return stream;
    }

    /**
     * The package unpacked into a new working folder, which the caller closes. A damaged or refused
     * archive fails with the archive's message; one that holds no entry at all is no package, and
     * {@code refusal} turns that message into the kind's failure.
     */
    public static WorkingFolder unpack(InputStreamInfo input, String name, DocumentKind kind,
            Function<String, ? extends Exception> refusal) throws Exception {
        WorkingFolder folder = WorkingFolder.create();
        closingOnFailure(folder, () -> {
            try (InputStream in = input.getStream()) {
                if (in == null || PackageArchive.unpack(in, folder, name) == 0) {
                    throw refusal.apply("The file " + name + " is not " + kind.description()
                            + ": it is not a ZIP package");
                }
            }
        });
        return folder;
    }

    /** A kind's reading of its input. */
    public interface Reading {
        void read() throws Exception;
    }

    /** Runs the reading; when it fails the document is closed, so no working file stays behind. */
    public static void closingOnFailure(Closeable document, Reading reading) throws Exception {
        try {
            reading.read();
        } catch (Exception | Error e) {
            try {
                document.close();
            } catch (IOException closing) {
                e.addSuppressed(closing);
            }
            throw e;
        }
    }
}
