package com.kivro.plinth.inputs;

import java.io.File;
import java.io.FileNotFoundException;

/** A path that was meant to name a file names a folder. */
public final class DirectoryInsteadOfFileException extends FileNotFoundException {
    private final File file;

    public DirectoryInsteadOfFileException(File file) {
        super(file + " is a directory");
        this.file = file;
    }

    public File getFile() {
        return file;
    }
}
