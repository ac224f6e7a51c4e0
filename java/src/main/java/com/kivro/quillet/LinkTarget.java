package com.kivro.quillet;

import java.io.IOException;
import java.nio.file.FileSystemException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;

/**
 * The file a save writes: the path itself, or the file its symbolic links lead to, which need
 * not exist yet (a dangling link is written through, as the shell's ">" writes through it).
 */
final class LinkTarget {
    /** As many links as the operating system follows in one path. */
    static final int MOST_LINKS = 40;
    private static final int STICKY = 01000;
    private static final int OTHERS_WRITE = 0002;

    private LinkTarget() {
    }

    static Path of(Path path) throws IOException {
        Path current = path;
        for (int followed = 0; Files.isSymbolicLink(current); followed++) {
            if (followed == MOST_LINKS) {
                throw new FileSystemException(path.toString(), null, "too many levels of symbolic links");
            }
            refuseLinkPlantedByAnother(current);
            current = current.resolveSibling(Files.readSymbolicLink(current));
        }
        return current;
    }

    /**
     * In a folder everyone may write to but only owners may delete from (a temporary folder),
     * anyone can leave a link under the name a save will use. Such a link is followed only when
     * it is the saving user's or the folder owner's, the rule the kernel applies to its own
     * opens there.
     */
    private static void refuseLinkPlantedByAnother(Path link) throws IOException {
        if (!FileSystems.getDefault().supportedFileAttributeViews().contains("unix")) {
            return; // Windows: no such folders
        }
        Path folder = link.toAbsolutePath().getParent();
        int mode = (Integer) Files.getAttribute(folder, "unix:mode");
        if ((mode & STICKY) == 0 || (mode & OTHERS_WRITE) == 0) {
            return;
        }
        String owner = Files.getOwner(link, LinkOption.NOFOLLOW_LINKS).getName();
        if (!owner.equals(System.getProperty("user.name")) && !owner.equals(Files.getOwner(folder).getName())) {
            throw new FileSystemException(link.toString(), null, "it is a symbolic link of another user ("
                    + owner + ") in a shared folder, which a save does not follow");
        }
    }
}
