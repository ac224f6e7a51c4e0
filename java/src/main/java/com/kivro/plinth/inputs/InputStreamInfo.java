package com.kivro.plinth.inputs;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;

/** A byte stream with the name and size of what it reads: a file, a container, a download or text. */
public final class InputStreamInfo {
    private final InputStream stream;
    private String name;
    private final long length;
    private final String contentType;
    private final File file;

    public InputStreamInfo(InputStream stream, String name, long length, String contentType) {
        this(stream, name, length, contentType, null);
    }

    private InputStreamInfo(InputStream stream, String name, long length, String contentType, File file) {
        this.stream = stream;
        this.name = name;
        this.length = length;
        this.contentType = contentType;
        this.file = file;
    }

    /** A directory has a name and a length but nothing to read. */
    public InputStreamInfo(File file) throws IOException {
        this(file.isDirectory() ? null : new FileInputStream(file), file.getName(), file.length(), null, file);
    }

    /** The same input (name, length, type and file) read through another stream, such as a buffered one. */
    public InputStreamInfo withStream(InputStream other) {
        return new InputStreamInfo(other, name, length, contentType, file);
    }

    public InputStream getStream() {
        return stream;
    }

    public String getName() {
        return name;
    }

    public void setName(String name) {
        this.name = name;
    }

    /** -1 or 0 when the source reports no size. */
    public long getLength() {
        return length;
    }

    public String getContentType() {
        return contentType;
    }

    public File getFile() {
        return file;
    }

    @Override
    public String toString() {
        return "InputStreamInfo{name='" + name + "', length=" + length + ", contentType=" + contentType + ", file="
                + file + "}";
    }
}
