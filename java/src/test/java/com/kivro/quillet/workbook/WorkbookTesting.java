package com.kivro.quillet.workbook;

import com.kivro.plinth.types.InputStreamInfo;
import com.kivro.quillet.WorkbookModel;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.Logger;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;

/** Opening fixtures, saving them, looking into saved packages, and hearing the log. */
final class WorkbookTesting {
    private WorkbookTesting() {
    }

    static WorkbookModel open(byte[] bytes) throws Exception {
        return open(bytes, "book.xlsx");
    }

    static WorkbookModel open(byte[] bytes, String name) throws Exception {
        WorkbookModel model = new WorkbookModel(new Properties());
        model.setInput(new InputStreamInfo(new ByteArrayInputStream(bytes), name, bytes.length, null));
        return model;
    }

    static byte[] save(WorkbookModel model) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        model.writeToOutput(out);
        return out.toByteArray();
    }

    /** The text of a part of a package, or null when the package has no such entry. */
    static String part(byte[] zip, String name) throws IOException {
        try (ZipInputStream in = new ZipInputStream(new ByteArrayInputStream(zip))) {
            ZipEntry e;
            while ((e = in.getNextEntry()) != null) {
                if (e.getName().equals(name)) {
                    return new String(in.readAllBytes(), StandardCharsets.UTF_8);
                }
            }
        }
        return null;
    }

    /** Records what the workbook classes log, at every level, while open. */
    static final class LogRecorder extends Handler implements AutoCloseable {
        private final List<LogRecord> records = new ArrayList<>();
        private final List<Logger> loggers = new ArrayList<>();

        LogRecorder() {
            for (String name : new String[] {"com.kivro.quillet.workbook", "com.kivro.quillet.WorkbookModel"}) {
                Logger logger = Logger.getLogger(name);
                logger.setLevel(Level.ALL);
                logger.addHandler(this);
                loggers.add(logger);
            }
            setLevel(Level.ALL);
        }

        @Override
        public synchronized void publish(LogRecord record) {
            records.add(record);
        }

        synchronized boolean has(Level level, String message) {
            return records.stream().anyMatch(r -> r.getLevel().equals(level) && r.getMessage().equals(message));
        }

        synchronized List<String> messages() {
            List<String> all = new ArrayList<>();
            records.forEach(r -> all.add(r.getLevel() + " " + r.getMessage()));
            return all;
        }

        @Override
        public void flush() {
        }

        @Override
        public void close() {
            for (Logger logger : loggers) {
                logger.removeHandler(this);
                logger.setLevel(null);
            }
        }
    }
}
