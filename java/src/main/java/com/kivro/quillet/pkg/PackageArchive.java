package com.kivro.quillet.pkg;

import java.io.BufferedOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;

/**
 * Unpacks an Office-style ZIP package into a working folder and packs the folder again.
 *
 * <p>Unpacking is the one place where a hostile archive meets the disk: an entry whose name would
 * land outside the folder ("../x", an absolute path) is refused, and unpacking stops with a clear
 * message past bounds that no real document reaches, so a small archive cannot fill the disk.
 */
public final class PackageArchive {
    /** Total bytes one package may unpack to. The largest real workbooks stay far below it. */
    public static final long MAX_UNPACKED_BYTES = 1L << 30;
    /** Entries one package may hold. */
    public static final int MAX_ENTRIES = 100_000;
    /**
     * Unpacked bytes per packed byte, checked once more than {@link #RATIO_CHECK_FROM} bytes are
     * out. Office XML compresses to a tenth or a twentieth; a bomb compresses to a thousandth.
     */
    public static final long MAX_RATIO = 200;
    public static final long RATIO_CHECK_FROM = 64L << 20;

    private PackageArchive() {
    }

    /** Thrown for an archive that is refused or cannot be read; the message says why. */
    public static final class ArchiveException extends IOException {
        private static final long serialVersionUID = 1L;

        public ArchiveException(String message) {
            super(message);
        }

        public ArchiveException(String message, Throwable cause) {
            super(message, cause);
        }
    }

    /**
     * Unpacks every entry of the archive into the folder, creating folders as needed. Returns the
     * number of entries; 0 means the stream held no ZIP entries (not an archive at all).
     */
    public static int unpack(InputStream in, WorkingFolder folder, String archiveName) throws IOException {
        BoundedInputStream counted = BoundedInputStream.counting(in);
        int entries = 0;
        long unpacked = 0;
        byte[] buffer = new byte[65536];
        try (ZipInputStream zip = new ZipInputStream(counted)) {
            ZipEntry entry;
            while ((entry = zip.getNextEntry()) != null) {
                if (++entries > MAX_ENTRIES) {
                    throw new ArchiveException("The archive " + archiveName + " has more than " + MAX_ENTRIES
                            + " entries; it is not unpacked");
                }
                Path target = folder.resolveInside(entry.getName());
                if (target == null) {
                    throw new ArchiveException("The archive " + archiveName + " has an entry that would be unpacked"
                            + " outside its folder: " + entry.getName());
                }
                if (entry.isDirectory()) {
                    Files.createDirectories(target);
                    continue;
                }
                Files.createDirectories(target.getParent());
                try (OutputStream out = new BufferedOutputStream(Files.newOutputStream(target))) {
                    int n;
                    while ((n = zip.read(buffer)) > 0) {
                        unpacked += n;
                        if (unpacked > MAX_UNPACKED_BYTES) {
                            throw new ArchiveException("The archive " + archiveName + " unpacks to more than "
                                    + (MAX_UNPACKED_BYTES >> 20) + " MB; it is not unpacked");
                        }
                        if (unpacked > RATIO_CHECK_FROM && unpacked / Math.max(1, counted.count()) > MAX_RATIO) {
                            throw new ArchiveException("The archive " + archiveName + " unpacks to more than "
                                    + MAX_RATIO + " times its size; it is not unpacked");
                        }
                        out.write(buffer, 0, n);
                    }
                }
            }
        } catch (ArchiveException e) {
            throw e;
        } catch (IOException | IllegalArgumentException e) {
            // ZipInputStream reports damage (a cut-off file, a bad header, a name that is not
            // valid in its encoding) with bare messages; say which archive it was.
            throw new ArchiveException("The archive " + archiveName + " is damaged or incomplete: " + e.getMessage(), e);
        }
        return entries;
    }

    /**
     * Writes the folder to the output as a ZIP archive, recursively in name order: each folder as
     * an entry ending "/", each file with its size set and deflated, names relative to the folder
     * with "/" between parts. Files are copied byte for byte.
     */
    public static void pack(WorkingFolder folder, OutputStream out) throws IOException {
        ZipOutputStream zip = new ZipOutputStream(out);
        zip.setMethod(ZipOutputStream.DEFLATED);
        packChildren(zip, folder.file(), "");
        zip.finish();
        zip.flush();
    }

    private static void packChildren(ZipOutputStream zip, File dir, String prefix) throws IOException {
        File[] children = dir.listFiles();
        if (children == null) {
            throw new IOException("Could not list folder " + dir);
        }
        Arrays.sort(children);
        for (File child : children) {
            String name = prefix + child.getName();
            if (child.isDirectory()) {
                ZipEntry entry = new ZipEntry(name + "/");
                zip.putNextEntry(entry);
                zip.closeEntry();
                packChildren(zip, child, name + "/");
            } else {
                ZipEntry entry = new ZipEntry(name);
                entry.setSize(child.length());
                entry.setTime(child.lastModified());
                zip.putNextEntry(entry);
                Files.copy(child.toPath(), zip);
                zip.closeEntry();
            }
        }
    }
}
