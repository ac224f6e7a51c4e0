package com.kivro.quillet.workbook;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * An independent reader of saved workbooks: LibreOffice's headless Calc converts a workbook to
 * one CSV file per sheet, with cells as they are shown. Each run gets its own profile folder, so
 * test runs side by side do not collide.
 */
public final class LibreOfficeCsv {
    private LibreOfficeCsv() {
    }

    /** The CSV lines of one sheet of the workbook. */
    public static List<String> sheet(byte[] workbook, String sheetName) throws IOException, InterruptedException {
        Path dir = Files.createTempDirectory("quillet-lo-");
        try {
            Path input = dir.resolve("book.xlsx");
            Files.write(input, workbook);
            Path profile = dir.resolve("profile");
            // Separator, quote, UTF-8, from line 1, ..., cells as shown, every sheet to its own file.
            String filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
            Process process = new ProcessBuilder("soffice", "--headless", "--norestore",
                    "-env:UserInstallation=" + profile.toUri(), "--convert-to", filter, "--outdir",
                    dir.resolve("out").toString(), input.toString())
                    .redirectErrorStream(true).redirectOutput(dir.resolve("soffice.log").toFile()).start();
            if (!process.waitFor(180, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                throw new IOException("LibreOffice did not finish converting within 180 s");
            }
            Path csv = dir.resolve("out").resolve("book-" + sheetName + ".csv");
            if (!Files.exists(csv)) {
                throw new IOException("LibreOffice wrote no " + csv.getFileName() + ": "
                        + Files.readString(dir.resolve("soffice.log")));
            }
            return new ArrayList<>(Files.readAllLines(csv, StandardCharsets.UTF_8));
        } finally {
            try (Stream<Path> files = Files.walk(dir)) {
                files.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }
}
