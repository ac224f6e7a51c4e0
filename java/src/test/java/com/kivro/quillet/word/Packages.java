package com.kivro.quillet.word;

import com.kivro.plinth.inputs.InputStreamInfo;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Properties;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;

/** Opening test packages as Word documents, and reading saved ones back. */
public final class Packages {
    private Packages() {
    }

    public static DocModel open(byte[] docx, String name) throws Exception {
        DocModel model = new DocModel(new Properties());
        model.setInput(new InputStreamInfo(new ByteArrayInputStream(docx), name, docx.length, null));
        return model;
    }

    public static byte[] save(DocModel model) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        model.writeToOutput(out);
        return out.toByteArray();
    }

    /** Entry name to bytes, in archive order; folder entries map to empty arrays. */
    public static Map<String, byte[]> entries(byte[] zip) throws IOException {
        Map<String, byte[]> entries = new LinkedHashMap<>();
        try (ZipInputStream in = new ZipInputStream(new ByteArrayInputStream(zip))) {
            ZipEntry e;
            while ((e = in.getNextEntry()) != null) {
                entries.put(e.getName(), in.readAllBytes());
            }
        }
        return entries;
    }

    public static String text(DocModel model) throws Exception {
        StringBuilder text = new StringBuilder();
        try (java.io.Reader r = model.getText()) {
            char[] buf = new char[8192];
            int n;
            while ((n = r.read(buf)) > 0) {
                text.append(buf, 0, n);
            }
        }
        return text.toString();
    }
}
