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
import java.nio.file.AccessDeniedException;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.DirectoryNotEmptyException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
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
     * place only once complete, so a failed save never leaves an existing file cut short. A
     * symbolic link is written through and stays; the file keeps the permissions of the file it
     * replaces, and a new one gets those of any new file there.
     */
    static void write(QuilletModel document, File target) throws Exception {
        PluginUtils.checkWrite(target);
        Path destination;
        try {
            destination = LinkTarget.of(target.getAbsoluteFile().toPath());
        } catch (IOException e) {
            throw unableToWrite(target, e);
        }
        if (!destination.equals(target.getAbsoluteFile().toPath())) {
            PluginUtils.checkWrite(destination.toFile()); // a link must not lead out of where saves may go
        }
        File parent = destination.toFile().getParentFile();
        if (parent == null || parent.isFile() || !parent.isDirectory() && !parent.mkdirs()) {
            throw new FeedbackException("Could not create parent directory for file '" + target.getPath() + "'");
        }
        Path partial = null;
        try {
            SavedFilePermissions permissions = SavedFilePermissions.of(destination);
            partial = Files.createTempFile(parent.toPath(), "." + shortened(destination.getFileName().toString()),
                    ".part");
            try (OutputStream out = new BufferedOutputStream(Files.newOutputStream(partial))) {
                document.writeToOutput(out);
            }
            permissions.applyTo(partial);
            moveIntoPlace(partial, destination);
            partial = null;
        } catch (IOException e) {
            throw unableToWrite(target, e);
        } catch (UncheckedIOException e) {
            throw unableToWrite(target, e.getCause());
        } finally {
            if (partial != null) {
                Files.deleteIfExists(partial);
            }
        }
    }

    /** The start of a name, so that the file written beside it stays within the longest name. */
    private static String shortened(String name) {
        if (name.length() <= 32) {
            return name;
        }
        return name.substring(0, Character.isHighSurrogate(name.charAt(31)) ? 31 : 32);
    }

    private static FeedbackException unableToWrite(File target, IOException e) {
        return new FeedbackException("Unable to write to file '" + target.getPath() + "': " + reason(e), e);
    }

    /** The file system's reason in words; some failures carry only the file's name. */
    private static String reason(IOException e) {
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        if (e instanceof AccessDeniedException) {
            return "permission denied";
        }
        if (e instanceof NoSuchFileException) {
            return "no such file or folder";
        }
        if (e instanceof DirectoryNotEmptyException) {
            return "a folder of that name is in the way";
        }
        return e.getMessage();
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
