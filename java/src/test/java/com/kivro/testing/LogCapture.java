package com.kivro.testing;

import java.util.ArrayList;
import java.util.List;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.Logger;

/** Collects every record of one or more logger trees, at every level, while a test runs. */
public final class LogCapture extends Handler implements AutoCloseable {
    private final List<Logger> loggers = new ArrayList<>();
    private final List<Level> oldLevels = new ArrayList<>();
    private final List<LogRecord> records = new ArrayList<>();

    public LogCapture(String... loggerNames) {
        setLevel(Level.ALL);
        for (String name : loggerNames) {
            Logger logger = Logger.getLogger(name);
            loggers.add(logger);
            oldLevels.add(logger.getLevel());
            logger.setLevel(Level.ALL);
            logger.addHandler(this);
        }
    }

    @Override
    public synchronized void publish(LogRecord record) {
        records.add(record);
    }

    public synchronized List<LogRecord> records() {
        return new ArrayList<>(records);
    }

    /** Each record as "LEVEL message". */
    public synchronized List<String> lines() {
        List<String> lines = new ArrayList<>();
        for (LogRecord r : records) {
            lines.add(r.getLevel() + " " + r.getMessage());
        }
        return lines;
    }

    /** Whether a record of this level has exactly this message. */
    public boolean has(Level level, String message) {
        return lines().contains(level + " " + message);
    }

    /** Whether a record of this level has a message that starts so. */
    public boolean hasStart(Level level, String start) {
        return lines().stream().anyMatch(l -> l.startsWith(level + " " + start));
    }

    @Override
    public void flush() {
    }

    @Override
    public void close() {
        for (int i = 0; i < loggers.size(); i++) {
            loggers.get(i).removeHandler(this);
            loggers.get(i).setLevel(oldLevels.get(i));
        }
    }
}
