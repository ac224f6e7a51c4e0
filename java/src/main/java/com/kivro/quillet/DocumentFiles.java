package com.kivro.quillet;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.PluginUtils;
import com.kivro.plinth.types.FMBinary;
import com.kivro.quillet.pkg.WorkingFolder;
import java.io.BufferedOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/** Where a save goes and how the document gets there, for both save functions. */
final class DocumentFiles {
    static final String FULL_PATHS = "QuilletDocSaveContainer cannot work with full paths; you must either provide a"
            + " flename without slashes, or an empty value";
    static final String UNTITLED = "Untitled";

    private DocumentFiles() {
    }

    /**
     * An empty path is the document's own name in the temporary folder; a path with a slash or
     * backslash is a FileMaker path (an existing folder gets the document's name inside it); any
     * other text is a file of that name in the temporary folder.
     */
    static File target(String path, QuilletModel document) {
        if (path == null || path.isEmpty()) {
            return new File(temporaryFolder(), nameOf(document));
        }
        if (path.indexOf('/') >= 0 || path.indexOf('\\') >= 0) {
            File file = PluginUtils.fileForFMPath(path);
            return file.isDirectory() ? new File(file, nameOf(document)) : file;
        }
        return new File(temporaryFolder(), path);
    }

    static String nameOf(QuilletModel document) {
        String name = document.getFilename();
        return name == null || name.isEmpty() ? UNTITLED : name;
    }

    static File temporaryFolder() {
        return new File(System.getProperty("java.io.tmpdir"));
    }

    /**
     * Writes the document to the target. It is written beside the target first and moved into
     * place only once complete, so a failed save never leaves an existing file cut short.
     */
    static void write(QuilletModel document, File target) throws Exception {
        PluginUtils.checkWrite(target);
        File absolute = target.getAbsoluteFile();
        File parent = absolute.getParentFile();
        if (parent == null || parent.isFile() || !parent.isDirectory() && !parent.mkdirs()) {
            throw new FeedbackException("Could not create parent directory for file '" + target.getPath() + "'");
        }
        Path partial = null;
        try {
            partial = Files.createTempFile(parent.toPath(), "." + absolute.getName(), ".part");
            try (OutputStream out = new BufferedOutputStream(Files.newOutputStream(partial))) {
                document.writeToOutput(out);
            }
            moveIntoPlace(partial, absolute.toPath());
            partial = null;
        } catch (IOException | UncheckedIOException e) {
            String detail = e instanceof UncheckedIOException ? e.getCause().getMessage() : e.getMessage();
            throw new FeedbackException("Unable to write to file '" + target.getPath() + "': " + detail, e);
        } finally {
            if (partial != null) {
                Files.deleteIfExists(partial);
            }
        }
    }

    private static void moveIntoPlace(Path from, Path to) throws IOException {
        try {
            Files.move(from, to, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(from, to, StandardCopyOption.REPLACE_EXISTING);
        }
    }

    /** "file:" and the path in FileMaker's form: forward slashes, one leading slash, a folder ending in one. */
    static String fileMakerPath(File file) {
        String path = file.getAbsolutePath().replace('\\', '/');
        if (!path.startsWith("/")) {
            path = "/" + path;
        }
        if (file.isDirectory() && !path.endsWith("/")) {
            path += "/";
        }
        return "file:" + path;
    }

    /**
     * The document as a container under the new name (or its own). It is written into a fresh
     * folder of its own in the temporary folder, so no other file of that name is touched, and
     * the folder is removed once the container holds the bytes.
     */
    static FMBinary container(QuilletModel document, String newName) throws Exception {
        if (newName != null && (newName.indexOf('/') >= 0 || newName.indexOf('\\') >= 0)) {
            throw new FeedbackException(FULL_PATHS);
        }
        String name = newName == null || newName.isEmpty() ? nameOf(document) : newName;
        try (WorkingFolder folder = WorkingFolder.create()) {
            File file = new File(folder.file(), name);
            write(document, file);
            return FMBinary.fmBinaryForFile(file, name);
        }
    }
}
