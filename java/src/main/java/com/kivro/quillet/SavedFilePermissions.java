package com.kivro.quillet;

import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.security.SecureRandom;
import java.util.Set;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The permissions a saved file ends with. A save writes a private file beside the target and
 * moves it into place, so the file would keep that file's owner-only mode: instead it takes the
 * mode (and, where the system allows, the owner and group) of the file it replaces, and a new
 * file the mode any new file gets in that folder from the umask and the folder's default ACL.
 * Systems without POSIX permissions (Windows) give the file what its folder gives.
 */
final class SavedFilePermissions {
    private static final Logger log = Logger.getLogger(SavedFilePermissions.class.getName());
    private static final SecureRandom RANDOM = new SecureRandom();
    private static final SavedFilePermissions NONE = new SavedFilePermissions(null, null);

    private final Set<PosixFilePermission> mode;
    private final PosixFileAttributes replaced;

    private SavedFilePermissions(Set<PosixFilePermission> mode, PosixFileAttributes replaced) {
        this.mode = mode;
        this.replaced = replaced;
    }

    /** Taken before the save writes anything: the file it replaces, else a probe of the folder. */
    static SavedFilePermissions of(Path target) throws IOException {
        if (!FileSystems.getDefault().supportedFileAttributeViews().contains("posix")) {
            return NONE;
        }
        if (Files.exists(target)) {
            PosixFileAttributes attributes = Files.readAttributes(target, PosixFileAttributes.class);
            return new SavedFilePermissions(attributes.permissions(), attributes);
        }
        return new SavedFilePermissions(newFileMode(target.getParent()), null);
    }

    /**
     * The mode a new file gets in the folder, read from an empty file made there without asking
     * for any mode. Reading the umask itself would mean setting it, for the whole process.
     */
    private static Set<PosixFilePermission> newFileMode(Path folder) throws IOException {
        for (int attempt = 0; ; attempt++) {
            Path probe = folder.resolve(".quillet-" + Long.toUnsignedString(RANDOM.nextLong(), 36) + ".probe");
            try {
                Files.createFile(probe);
            } catch (FileAlreadyExistsException e) {
                if (attempt < 10) {
                    continue;
                }
                throw e;
            }
            try {
                return Files.getPosixFilePermissions(probe);
            } finally {
                Files.deleteIfExists(probe);
            }
        }
    }

    /** Gives the written file its permissions, before it is moved into place. */
    void applyTo(Path written) {
        if (mode == null) {
            return;
        }
        PosixFileAttributeView view = Files.getFileAttributeView(written, PosixFileAttributeView.class);
        try {
            if (replaced != null) {
                PosixFileAttributes now = view.readAttributes();
                if (!now.owner().equals(replaced.owner())) {
                    quietly(() -> view.setOwner(replaced.owner())); // only an administrator may
                }
                if (!now.group().equals(replaced.group())) {
                    quietly(() -> view.setGroup(replaced.group())); // only to a group of the user's
                }
            }
            view.setPermissions(mode);
        } catch (IOException | UnsupportedOperationException e) {
            // A file system that keeps no modes (a FAT disk): the file stays owner-only.
            log.log(Level.WARNING, "Could not give " + written + " the permissions " + mode, e);
        }
    }

    private interface Change {
        void run() throws IOException;
    }

    private static void quietly(Change change) {
        try {
            change.run();
        } catch (IOException e) {
            // what the system refuses stays as a new file has it
        }
    }
}
