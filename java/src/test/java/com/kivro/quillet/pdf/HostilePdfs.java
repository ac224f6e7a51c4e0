package com.kivro.quillet.pdf;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.zip.Deflater;

/** Damaged PDFs written byte by byte: each breaks the file's structure in one way. */
public final class HostilePdfs {
    private static final String CATALOG = "<< /Type /Catalog /Pages 2 0 R >>";
    private static final String PAGES = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    private static final String PAGE = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";

    private HostilePdfs() {
    }

    public static byte[] truncated(byte[] pdf) {
        return Arrays.copyOf(pdf, pdf.length * 3 / 5);
    }

    /** A classic table whose entries point into the middle of nowhere. */
    public static byte[] brokenCrossReference() {
        StringBuilder out = new StringBuilder("%PDF-1.4\n");
        addObjects(out, CATALOG, PAGES, PAGE);
        int xref = out.length();
        out.append("xref\n0 4\n0000000000 65535 f \n");
        for (int i = 1; i <= 3; i++) {
            out.append(String.format("%010d 00000 n \n", 77_777 * i));
        }
        out.append("trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n").append(xref).append("\n%%EOF\n");
        return out.toString().getBytes(StandardCharsets.ISO_8859_1);
    }

    /** A table whose trailer names itself as the previous table. */
    public static byte[] crossReferenceLoop() {
        StringBuilder out = new StringBuilder("%PDF-1.4\n");
        List<Integer> offsets = addObjects(out, CATALOG, PAGES, PAGE);
        int xref = out.length();
        out.append("xref\n0 4\n0000000000 65535 f \n");
        for (int offset : offsets) {
            out.append(String.format("%010d 00000 n \n", offset));
        }
        out.append("trailer\n<< /Size 4 /Root 1 0 R /Prev ").append(xref).append(" >>\nstartxref\n").append(xref)
                .append("\n%%EOF\n");
        return out.toString().getBytes(StandardCharsets.ISO_8859_1);
    }

    /**
     * Cross-reference streams that loop: the stream names itself as the previous one, and the
     * page lives in an object stream that extends itself and whose length is stored inside it.
     */
    public static byte[] objectStreamLoop(boolean streamNamesItselfPrevious) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        write(out, "%PDF-1.5\n");
        int catalog = out.size();
        write(out, "1 0 obj\n" + CATALOG + "\nendobj\n");
        int pages = out.size();
        write(out, "2 0 obj\n" + PAGES + "\nendobj\n");
        String inner = "3 0 6 " + PAGE.length() + " ";
        String objects = inner + PAGE + " 77";
        int stream = out.size();
        write(out, "4 0 obj\n<< /Type /ObjStm /N 2 /First " + inner.length() + " /Length 6 0 R /Extends 4 0 R >>\nstream\n"
                + objects + "\nendstream\nendobj\n");
        int xref = out.size();
        int[][] entries = {{0, 0, 255}, {1, catalog, 0}, {1, pages, 0}, {2, 4, 0}, {1, stream, 0}, {1, xref, 0}, {2, 4, 1}};
        byte[] rows = new byte[entries.length * 6];
        for (int i = 0; i < entries.length; i++) {
            rows[i * 6] = (byte) entries[i][0];
            for (int b = 0; b < 4; b++) {
                rows[i * 6 + 1 + b] = (byte) (entries[i][1] >>> (24 - 8 * b));
            }
            rows[i * 6 + 5] = (byte) entries[i][2];
        }
        byte[] packed = deflate(rows);
        write(out, "5 0 obj\n<< /Type /XRef /Size 7 /W [1 4 1] /Root 1 0 R" + (streamNamesItselfPrevious ? " /Prev " + xref : "") + " /Filter /FlateDecode /Length "
                + packed.length + " >>\nstream\n");
        out.write(packed, 0, packed.length);
        write(out, "\nendstream\nendobj\nstartxref\n" + xref + "\n%%EOF\n");
        return out.toByteArray();
    }

    /**
     * One page drawing {@code content} with Helvetica as /F1 and forms with the contents given as
     * /X1, /X2..., which share the page's resources and so can draw each other. Every stream is
     * deflated.
     */
    public static byte[] page(byte[] content, String... forms) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        List<Integer> offsets = new ArrayList<>();
        write(out, "%PDF-1.4\n");
        StringBuilder xObjects = new StringBuilder();
        for (int i = 0; i < forms.length; i++) {
            xObjects.append(" /X").append(i + 1).append(' ').append(6 + i).append(" 0 R");
        }
        String resources = "<< /Font << /F1 5 0 R >> /XObject <<" + xObjects + " >> >>";
        object(out, offsets, CATALOG);
        object(out, offsets, PAGES);
        object(out, offsets, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources " + resources
                + " /Contents 4 0 R >>");
        stream(out, offsets, "", content);
        object(out, offsets, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        for (String form : forms) {
            stream(out, offsets, "/Type /XObject /Subtype /Form /BBox [0 0 600 800] /Resources " + resources,
                    form.getBytes(StandardCharsets.ISO_8859_1));
        }
        int xref = out.size();
        write(out, "xref\n0 " + (offsets.size() + 1) + "\n0000000000 65535 f \n");
        for (int offset : offsets) {
            write(out, String.format("%010d 00000 n \n", offset));
        }
        write(out, "trailer\n<< /Size " + (offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + xref + "\n%%EOF\n");
        return out.toByteArray();
    }

    private static void object(ByteArrayOutputStream out, List<Integer> offsets, String body) {
        offsets.add(out.size());
        write(out, offsets.size() + " 0 obj\n" + body + "\nendobj\n");
    }

    private static void stream(ByteArrayOutputStream out, List<Integer> offsets, String dictionary, byte[] data) {
        byte[] packed = deflate(data);
        offsets.add(out.size());
        write(out, offsets.size() + " 0 obj\n<< " + dictionary + " /Filter /FlateDecode /Length " + packed.length
                + " >>\nstream\n");
        out.write(packed, 0, packed.length);
        write(out, "\nendstream\nendobj\n");
    }

    private static List<Integer> addObjects(StringBuilder out, String... bodies) {
        List<Integer> offsets = new ArrayList<>();
        for (int i = 0; i < bodies.length; i++) {
            offsets.add(out.length());
            out.append(i + 1).append(" 0 obj\n").append(bodies[i]).append("\nendobj\n");
        }
        return offsets;
    }

    private static void write(ByteArrayOutputStream out, String text) {
        byte[] bytes = text.getBytes(StandardCharsets.ISO_8859_1);
        out.write(bytes, 0, bytes.length);
    }

    private static byte[] deflate(byte[] data) {
        Deflater deflater = new Deflater();
        deflater.setInput(data);
        deflater.finish();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buffer = new byte[4096];
        while (!deflater.finished()) {
            int n = deflater.deflate(buffer);
            out.write(buffer, 0, n);
        }
        deflater.end();
        return out.toByteArray();
    }
}
