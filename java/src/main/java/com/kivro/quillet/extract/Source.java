package com.kivro.quillet.extract;

import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.pkg.WorkingFolder;
import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.Closeable;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The bytes of one input, readable as often as needed: a local file is opened again for every
 * reading; a stream (a container, a download, literal text) is kept in memory, or past
 * {@link #IN_MEMORY_LIMIT} in a file of its own working folder, removed on close.
 */
public final class Source implements Closeable {
    static final int IN_MEMORY_LIMIT = 32 << 20;

    private final String name;
    private final String contentType;
    private final File file;
    private final byte[] bytes;
    private final WorkingFolder spool;

    private Source(String name, String contentType, File file, byte[] bytes, WorkingFolder spool) {
        this.name = name;
        this.contentType = contentType;
        this.file = file;
        this.bytes = bytes;
        this.spool = spool;
    }

    public static Source of(InputStreamInfo input) throws IOException {
        if (input.getFile() != null) {
            // The file is opened again as needed; the stream opened for the description is done.
            if (input.getStream() != null) {
                input.getStream().close();
            }
            return new Source(input.getName(), input.getContentType(), input.getFile(), null, null);
        }
        InputStream stream = input.getStream();
        if (stream == null) {
            return new Source(input.getName(), input.getContentType(), null, new byte[0], null);
        }
        try (stream) {
            ByteArrayOutputStream memory = new ByteArrayOutputStream();
            byte[] buffer = new byte[65536];
            int n;
            while ((n = stream.read(buffer)) >= 0) {
                memory.write(buffer, 0, n);
                if (memory.size() > IN_MEMORY_LIMIT) {
                    return spooled(input, memory, stream);
                }
            }
            return new Source(input.getName(), input.getContentType(), null, memory.toByteArray(), null);
        }
    }

    /** A large stream goes on into a file; the memory read so far goes first. */
    private static Source spooled(InputStreamInfo input, ByteArrayOutputStream head, InputStream rest)
            throws IOException {
        WorkingFolder folder = WorkingFolder.create();
        try {
            Path target = folder.path().resolve("input");
            try (OutputStream out = Files.newOutputStream(target)) {
                head.writeTo(out);
                rest.transferTo(out);
            }
            return new Source(input.getName(), input.getContentType(), target.toFile(), null, folder);
        } catch (IOException | RuntimeException e) {
            folder.close();
            throw e;
        }
    }

    public String name() {
        return name;
    }

    public String contentType() {
        return contentType;
    }

    /** The local file, when the input is one (or was spooled into one); else null. */
    public File file() {
        return file;
    }

    public boolean isDirectory() {
        return file != null && file.isDirectory();
    }

    public InputStream open() throws IOException {
        if (bytes != null) {
            return new ByteArrayInputStream(bytes);
        }
        return new BufferedInputStream(new FileInputStream(file), 65536);
    }

    /** Up to {@code count} bytes from the start. */
    public byte[] head(int count) throws IOException {
        if (bytes != null) {
            return java.util.Arrays.copyOf(bytes, Math.min(count, bytes.length));
        }
        try (InputStream in = open()) {
            return in.readNBytes(count);
        }
    }

    public byte[] readAll() throws IOException {
        if (bytes != null) {
            return bytes;
        }
        try (InputStream in = open()) {
            return in.readAllBytes();
        }
    }

    @Override
    public void close() throws IOException {
        if (spool != null) {
            spool.close();
        }
    }
}
