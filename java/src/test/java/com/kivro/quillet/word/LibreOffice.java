package com.kivro.quillet.word;

import com.kivro.quillet.pkg.WorkingFolder;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * LibreOffice's headless Writer as an independent reader of the documents we write: converts
 * .docx files to plain text, with a profile of its own so parallel runs do not collide.
 */
public final class LibreOffice {
    private LibreOffice() {
    }

    /** File name to its text, for every file given. */
    public static Map<String, String> toText(Path... docx) throws IOException, InterruptedException {
        Path work = Files.createTempDirectory("quillet-soffice");
        try {
            List<String> command = new ArrayList<>(List.of("soffice", "--headless", "--norestore",
                    "-env:UserInstallation=" + work.resolve("profile").toUri(), "--convert-to", "txt:Text",
                    "--outdir", work.resolve("out").toString()));
            for (Path p : docx) {
                command.add(p.toString());
            }
            Process process = new ProcessBuilder(command).redirectErrorStream(true)
                    .redirectOutput(work.resolve("log.txt").toFile()).start();
            if (!process.waitFor(180, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                throw new IOException("LibreOffice did not finish converting within 180 s");
            }
            Map<String, String> texts = new LinkedHashMap<>();
            for (Path p : docx) {
                String name = p.getFileName().toString();
                Path txt = work.resolve("out").resolve(name.substring(0, name.lastIndexOf('.')) + ".txt");
                if (!Files.isRegularFile(txt)) {
                    throw new IOException("LibreOffice wrote no text for " + name + ": "
                            + Files.readString(work.resolve("log.txt")));
                }
                String text = Files.readString(txt, StandardCharsets.UTF_8);
                texts.put(name, text.replace("\uFEFF", "").replace("\r\n", "\n"));
            }
            return texts;
        } finally {
            WorkingFolder.deleteTree(work);
        }
    }
}
