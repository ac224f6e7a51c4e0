package com.kivro.quillet.pkg;

import java.io.Closeable;
import java.io.File;
import java.io.IOException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;

/**
 * A folder of working files that belongs to one document object: freshly created in the temporary
 * directory under a name no other object has, and removed with everything in it on close. Two
 * documents open at once (the open document and one being read for its text) never share one.
 */
public final class WorkingFolder implements Closeable {
    private final Path path;

    private WorkingFolder(Path path) {
        this.path = path;
    }

    /** Creates "Quillet_" + user name + load time + a unique suffix in the temporary directory. */
    public static WorkingFolder create() throws IOException {
        Path temp = new File(System.getProperty("java.io.tmpdir")).toPath();
        String prefix = "Quillet_" + System.getProperty("user.name", "user") + System.currentTimeMillis() + "_";
        Path created;
        try {
            created = Files.createTempDirectory(temp, prefix);
        } catch (IOException e) {
            throw new IOException("Could not create folder: " + temp.resolve(prefix), e);
        }
        return new WorkingFolder(created.toAbsolutePath().normalize());
    }

    public Path path() {
        return path;
    }

    public File file() {
        return path.toFile();
    }

    /** A path inside the folder for an archive entry name; null when the name would lead outside. */
    public Path resolveInside(String entryName) {
        String name = entryName.replace('\\', '/');
        while (name.startsWith("/")) {
            name = name.substring(1);
        }
        if (name.isEmpty()) {
            return null;
        }
        Path resolved = path.resolve(name).normalize();
        return resolved.startsWith(path) && !resolved.equals(path) ? resolved : null;
    }

    public boolean exists() {
        return Files.isDirectory(path);
    }

    /** Deletes the folder and everything in it; links inside are removed, never followed. */
    @Override
    public void close() throws IOException {
        deleteTree(path);
    }

    public static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root, java.nio.file.LinkOption.NOFOLLOW_LINKS)) {
            return;
        }
        Files.walkFileTree(root, new SimpleFileVisitor<>() {
            @Override
            public FileVisitResult visitFile(Path file, BasicFileAttributes attrs) throws IOException {
                Files.delete(file);
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult postVisitDirectory(Path dir, IOException e) throws IOException {
                if (e != null) {
                    throw e;
                }
                Files.delete(dir);
                return FileVisitResult.CONTINUE;
            }
        });
    }

    @Override
    public String toString() {
        return path.toString();
    }
}
