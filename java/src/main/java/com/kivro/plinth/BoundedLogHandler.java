package com.kivro.plinth;

import java.io.File;
import java.io.FileOutputStream;
import java.io.FilterOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.channels.FileLock;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;
import java.util.logging.ErrorManager;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.StreamHandler;

/**
 * Appends the hosted log to one file and keeps its size bounded: past the limit the file
 * becomes the one backup (its name + ".1") and a new file starts with a line saying so. The
 * host writes its own lines into the same file, so the size is taken from the file itself.
 * While open, the file is locked, which tells a later process that it is still in use.
 */
final class BoundedLogHandler extends StreamHandler {
    /** Bytes a log may reach before it moves to its backup; a setting overrides it. */
    static final long DEFAULT_LIMIT_BYTES = 10L * 1024 * 1024;
    static final String LIMIT_PROPERTY = "com.kivro.plinth.logLimitBytes";
    private static final int RECORDS_BETWEEN_SIZE_CHECKS = 64;

    private final File file;
    private final long limit;
    private FileOutputStream out;
    private FileLock lock;
    private long sizeEstimate;
    private int recordsSinceCheck;

    BoundedLogHandler(File file, long limit) throws IOException {
        this.file = file;
        this.limit = limit;
        setLevel(Level.ALL); // the loggers decide what is written
        open();
    }

    File backup() {
        return new File(file.getPath() + ".1");
    }

    /** The limit from the setting: a positive byte count, else the default. */
    static long configuredLimit() {
        String value = System.getProperty(LIMIT_PROPERTY);
        if (value != null) {
            try {
                long bytes = Long.parseLong(value.trim());
                if (bytes > 0) {
                    return bytes;
                }
            } catch (NumberFormatException e) {
                // the default serves
            }
        }
        return DEFAULT_LIMIT_BYTES;
    }

    @Override
    public synchronized void publish(LogRecord record) {
        if (out == null || !isLoggable(record)) {
            return;
        }
        super.publish(record);
        super.flush();
        if (sizeEstimate > limit || ++recordsSinceCheck >= RECORDS_BETWEEN_SIZE_CHECKS) {
            recordsSinceCheck = 0;
            sizeEstimate = file.length(); // the host's lines count too
            if (sizeEstimate > limit) {
                rotate();
            }
        }
    }

    @Override
    public synchronized void close() {
        super.close();
        release();
    }

    private void rotate() {
        super.close();
        release();
        String note;
        try {
            Files.move(file.toPath(), backup().toPath(), StandardCopyOption.REPLACE_EXISTING);
            note = "The log reached its limit of " + limit + " bytes; earlier lines are in " + backup();
        } catch (IOException e) {
            note = "The log reached its limit of " + limit + " bytes and could not move to " + backup()
                    + " (" + e + "); it starts again";
            file.delete();
        }
        try {
            open();
        } catch (IOException e) {
            reportError("Could not reopen " + file, e, ErrorManager.OPEN_FAILURE);
            return;
        }
        super.publish(new LogRecord(Level.INFO, note));
        super.flush();
    }

    private void open() throws IOException {
        out = new FileOutputStream(file, true);
        try {
            lock = out.getChannel().tryLock();
        } catch (IOException | RuntimeException e) {
            lock = null; // a file system without locks: the log still works
        }
        sizeEstimate = file.length();
        setOutputStream(new FilterOutputStream(out) {
            @Override
            public void write(byte[] bytes, int offset, int length) throws IOException {
                out.write(bytes, offset, length);
                sizeEstimate += length;
            }
        });
    }

    private void release() {
        try {
            if (lock != null && lock.isValid()) {
                lock.release();
            }
            if (out != null) {
                out.close();
            }
        } catch (IOException e) {
            // closing: nothing left to report to
        }
        lock = null;
        out = null;
    }
}
