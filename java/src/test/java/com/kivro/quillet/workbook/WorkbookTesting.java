package com.kivro.quillet.workbook;

import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.testing.LogCapture;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Properties;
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
    static LogCapture captureLog() {
        return new LogCapture("com.kivro.quillet.workbook");
    }
}
