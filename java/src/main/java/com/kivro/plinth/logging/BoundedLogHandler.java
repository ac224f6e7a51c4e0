package com.kivro.plinth.logging;

import com.kivro.plinth.settings.FrameworkSettings;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import java.util.logging.ErrorManager;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogRecord;

/**
 * Appends the hosted log to one file and keeps its size bounded: past the limit the file
 * becomes the one backup (its name + ".1") and a new file starts with a line saying so. The
 * host writes its own lines into the same file, so the size is taken from the file itself.
 * While open, the handler locks a file beside the log ({@link #lockFile}), which tells a later
 * process that the log is still in use. The log itself is never locked: Windows enforces a lock
 * on every other handle, and each line the host appended would be lost.
 *
 * <p>Every function call logs a line at config level, so lines below info level are collected
 * and written together: at the next line of info level or above (which is written at once, after
 * them), when a good amount has gathered, {@link #FLUSH_DELAY_MILLIS} after the first of them, at
 * {@link #flush()} and at {@link #close()}.
 */
public final class BoundedLogHandler extends Handler {
    /** Bytes a log may reach before it moves to its backup; a setting overrides it. */
    static final long DEFAULT_LIMIT_BYTES = 10L * 1024 * 1024;
    static final String LIMIT_PROPERTY = "com.kivro.plinth.logLimitBytes";
    /** The longest a line below info level waits before it reaches the file. */
    static final long FLUSH_DELAY_MILLIS = 200;
    private static final int GATHERED_BYTES_LIMIT = 64 * 1024;
    private static final int RECORDS_BETWEEN_SIZE_CHECKS = 64;

    /** One daemon thread writes the gathered lines of every handler. */
    private static final class Writer {
        static final ScheduledExecutorService THREAD = Executors.newSingleThreadScheduledExecutor(task -> {
            Thread thread = new Thread(task, "Plinth log writer");
            thread.setDaemon(true);
            thread.setContextClassLoader(null);
            return thread;
        });
    }

    private final File file;
    private final long limit;
    private final ByteArrayOutputStream gathered = new ByteArrayOutputStream(8192);
    private FileOutputStream out;
    private FileChannel lockChannel;
    private FileLock lock;
    private long sizeEstimate;
    private int recordsSinceCheck;
    private boolean writeScheduled;
    private final long flushDelayMillis;

    BoundedLogHandler(File file, long limit) throws IOException {
        this(file, limit, FLUSH_DELAY_MILLIS);
    }

    /** With another delay for the lines below info: tests that must see them held back use a long one. */
    BoundedLogHandler(File file, long limit, long flushDelayMillis) throws IOException {
        this.file = file;
        this.limit = limit;
        this.flushDelayMillis = flushDelayMillis;
        setLevel(Level.ALL); // the loggers decide what is written
        setFormatter(new HostedLogFormatter());
        open();
        lock();
    }

    /** The file whose lock says that the log is in use: the log's name followed by ".lck". */
    static File lockFile(File log) {
        return new File(log.getPath() + ".lck");
    }

    File backup() {
        return new File(file.getPath() + ".1");
    }

    /** The limit from the setting: a positive byte count, else the default. */
    static long configuredLimit() {
        return FrameworkSettings.positive(LIMIT_PROPERTY, DEFAULT_LIMIT_BYTES);
    }

    @Override
    public synchronized void publish(LogRecord record) {
        if (out == null || !isLoggable(record)) {
            return;
        }
        if (!gather(record)) {
            return;
        }
        if (record.getLevel().intValue() >= Level.INFO.intValue() || gathered.size() >= GATHERED_BYTES_LIMIT) {
            writeGathered();
        } else if (!writeScheduled) {
            writeScheduled = true;
            Writer.THREAD.schedule(this::flush, flushDelayMillis, TimeUnit.MILLISECONDS);
        }
        if (sizeEstimate > limit || ++recordsSinceCheck >= RECORDS_BETWEEN_SIZE_CHECKS) {
            recordsSinceCheck = 0;
            sizeEstimate = file.length() + gathered.size(); // the host's lines count too
            if (sizeEstimate > limit) {
                rotate();
            }
        }
    }

    @Override
    public synchronized void flush() {
        writeScheduled = false;
        if (out != null) {
            writeGathered();
        }
    }

    @Override
    public synchronized void close() {
        flush();
        release();
        unlock();
    }

    /** Adds the record's text to the gathered lines; false when it could not be formatted. */
    private boolean gather(LogRecord record) {
        String text;
        try {
            text = getFormatter().format(record);
        } catch (RuntimeException e) {
            reportError(null, e, ErrorManager.FORMAT_FAILURE);
            return false;
        }
        byte[] bytes = text.getBytes(charset());
        gathered.write(bytes, 0, bytes.length);
        sizeEstimate += bytes.length;
        return true;
    }

    private Charset charset() {
        String encoding = getEncoding();
        return encoding == null ? Charset.defaultCharset() : Charset.forName(encoding);
    }

    private void writeGathered() {
        if (gathered.size() == 0) {
            return;
        }
        try {
            gathered.writeTo(out);
        } catch (IOException e) {
            reportError("Could not write to " + file, e, ErrorManager.WRITE_FAILURE);
        }
        gathered.reset();
    }

    private void rotate() {
        writeGathered();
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
        LogRecord record = new LogRecord(Level.INFO, note);
        record.setSourceClassName(BoundedLogHandler.class.getName());
        record.setSourceMethodName("rotate");
        if (gather(record)) {
            writeGathered();
        }
    }

    private void open() throws IOException {
        out = new FileOutputStream(file, true);
        sizeEstimate = file.length();
    }

    private void release() {
        try {
            if (out != null) {
                out.close();
            }
        } catch (IOException e) {
            // closing: nothing left to report to
        }
        out = null;
    }

    /** Another process of the same log (one log per application type) may hold it already. */
    private void lock() {
        try {
            lockChannel = FileChannel.open(lockFile(file).toPath(), StandardOpenOption.CREATE,
                    StandardOpenOption.WRITE);
            lock = lockChannel.tryLock();
        } catch (IOException | RuntimeException e) {
            lock = null; // a folder or file system without locks: the log still works
        }
        if (lock == null) {
            unlock();
        }
    }

    private void unlock() {
        boolean held = lock != null && lock.isValid();
        try {
            if (held) {
                lock.release();
            }
            if (lockChannel != null) {
                lockChannel.close();
            }
            if (held) {
                Files.deleteIfExists(lockFile(file).toPath()); // another process's lock stays
            }
        } catch (IOException e) {
            // closing: nothing left to report to
        }
        lock = null;
        lockChannel = null;
    }
}
