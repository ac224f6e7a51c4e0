package com.kivro.quillet.word;

import java.util.ArrayList;
import java.util.List;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.Logger;

/** Collects the log lines of a logger tree while a test runs. */
public final class LogCapture extends Handler implements AutoCloseable {
    private final Logger logger;
    private final Level oldLevel;
    private final List<LogRecord> records = new ArrayList<>();

    public LogCapture(String loggerName) {
        logger = Logger.getLogger(loggerName);
        oldLevel = logger.getLevel();
        logger.setLevel(Level.ALL);
        logger.addHandler(this);
    }

    @Override
    public synchronized void publish(LogRecord record) {
        records.add(record);
    }

    /** Each line as "LEVEL message". */
    public synchronized List<String> lines() {
        List<String> lines = new ArrayList<>();
        for (LogRecord r : records) {
            lines.add(r.getLevel() + " " + r.getMessage());
        }
        return lines;
    }

    public boolean has(Level level, String start) {
        return lines().stream().anyMatch(l -> l.startsWith(level + " " + start));
    }

    @Override
    public void flush() {
    }

    @Override
    public void close() {
        logger.removeHandler(this);
        logger.setLevel(oldLevel);
    }
}
