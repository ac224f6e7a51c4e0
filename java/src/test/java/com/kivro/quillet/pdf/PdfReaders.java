package com.kivro.quillet.pdf;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** Independent readers of saved PDFs (poppler and qpdf from Debian), run as processes. */
public final class PdfReaders {
    private static final Pattern FIELD = Pattern.compile(
            "\"fullname\": \"((?:[^\"\\\\]|\\\\.)*)\"[^{}]*?\"value\": (\"(?:[^\"\\\\]|\\\\.)*\"|[a-z]+)");

    private PdfReaders() {
    }

    /** Writes the bytes to a file of their own for the readers. */
    public static Path file(byte[] pdf) throws IOException {
        Path file = Files.createTempFile("quillet-pdf-", ".pdf");
        file.toFile().deleteOnExit();
        Files.write(file, pdf);
        return file;
    }

    public static String pdftotext(Path pdf, String... options) throws Exception {
        List<String> command = new ArrayList<>(List.of("pdftotext"));
        command.addAll(List.of(options));
        command.addAll(List.of(pdf.toString(), "-"));
        return run(command, 0);
    }

    public static String encryption(Path pdf, String... options) throws Exception {
        List<String> command = new ArrayList<>(List.of("pdfinfo"));
        command.addAll(List.of(options));
        command.add(pdf.toString());
        for (String line : run(command, 0).split("\n")) {
            if (line.startsWith("Encrypted:")) {
                return line.substring("Encrypted:".length()).trim();
            }
        }
        throw new AssertionError("pdfinfo gave no Encrypted line for " + pdf);
    }

    /** pdfsig's report of every signature (it exits 0 whatever the signatures' state). */
    public static String pdfsig(Path pdf) throws Exception {
        return run(List.of("pdfsig", pdf.toString()), 0);
    }

    /** pdffonts' table: one line a font, with its name, type, encoding and whether it is embedded. */
    public static String pdffonts(Path pdf) throws Exception {
        return run(List.of("pdffonts", pdf.toString()), 0);
    }

    /** The font files fontconfig knows that have the character (hexadecimal code point). */
    public static List<String> fontconfigFonts(String hex) throws Exception {
        String listed = run(List.of("fc-list", "--format=%{file}\n", ":charset=" + hex), 0);
        return listed.isBlank() ? List.of() : List.of(listed.split("\n"));
    }

    /** The form encrypted by qpdf with AES-256 (revision 6), as qpdf and current Acrobat write by default. */
    public static byte[] encryptedWithAes256(byte[] pdf, String user, String owner) throws Exception {
        Path plain = file(pdf);
        Path encrypted = Files.createTempFile("quillet-pdf-", ".pdf");
        encrypted.toFile().deleteOnExit();
        run(List.of("qpdf", "--encrypt", user, owner, "256", "--", plain.toString(), encrypted.toString()), 0);
        return Files.readAllBytes(encrypted);
    }

    /** qpdf --check must find no error (exit 0, not 2 or 3 for warnings). */
    public static void assertValid(Path pdf, String... options) throws Exception {
        List<String> command = new ArrayList<>(List.of("qpdf", "--check"));
        command.addAll(List.of(options));
        command.add(pdf.toString());
        String report = run(command, 0);
        assertTrue(report.contains("No syntax or stream encoding errors found"), report);
    }

    /** Each form field's value as qpdf reports it: "u:text" for text, "/Name" for a state. */
    public static Map<String, String> fieldValues(Path pdf, String... options) throws Exception {
        List<String> command = new ArrayList<>(List.of("qpdf", "--json", "--json-key=acroform"));
        command.addAll(List.of(options));
        command.add(pdf.toString());
        Map<String, String> values = new LinkedHashMap<>();
        Matcher field = FIELD.matcher(run(command, 0));
        while (field.find()) {
            values.putIfAbsent(unquote(field.group(1)), unquote(field.group(2)));
        }
        return values;
    }

    private static String unquote(String json) {
        if (!json.startsWith("\"")) {
            return json;
        }
        return json.substring(1, json.length() - 1).replace("\\n", "\n").replace("\\\"", "\"").replace("\\\\", "\\");
    }

    private static String run(List<String> command, int expectedExit) throws Exception {
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        byte[] output = process.getInputStream().readAllBytes();
        assertTrue(process.waitFor(120, TimeUnit.SECONDS), "timed out: " + command);
        String text = new String(output, StandardCharsets.UTF_8);
        assertEquals(expectedExit, process.exitValue(), command + " said: " + text);
        return text;
    }
}
