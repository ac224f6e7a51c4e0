package com.kivro.quillet.pdf.fonts;

import java.io.File;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collection;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.TimeUnit;
import java.util.logging.Level;
import java.util.logging.Logger;
import java.util.stream.Stream;

/**
 * Font files of this computer that may draw given characters, best first, as the PDF library
 * names them ("file" or "file,index" for a font inside a collection). On Linux fontconfig sorts
 * its fonts by how well they cover the characters; without fontconfig (Windows) the fonts folder
 * is listed, well-known wide fonts first. Callers still check each candidate for the characters.
 */
public final class SystemFontFiles {
    private static final Logger LOG = Logger.getLogger(SystemFontFiles.class.getName());
    /** Fonts tried per question: the good matches come first, and every candidate costs a parse. */
    static final int MOST_CANDIDATES = 12;
    private static final long FONTCONFIG_SECONDS = 10;
    /** Windows fonts with wide coverage, tried before the rest of the folder. */
    private static final List<String> WIDE_WINDOWS_FONTS = List.of("arialuni.ttf", "seguisym.ttf", "segoeui.ttf",
            "msyh.ttc", "msgothic.ttc", "malgun.ttf", "simsun.ttc", "arial.ttf", "tahoma.ttf", "nirmala.ttf");

    private SystemFontFiles() {
    }

    public static List<String> candidates(Collection<Integer> codePoints) {
        List<String> found = fromFontconfig(codePoints);
        if (found == null) {
            found = fromFolders();
        }
        return found.size() > MOST_CANDIDATES ? found.subList(0, MOST_CANDIDATES) : found;
    }

    /** fontconfig's answer, or null when fontconfig cannot be asked. */
    private static List<String> fromFontconfig(Collection<Integer> codePoints) {
        StringBuilder charset = new StringBuilder(":charset=");
        for (int c : codePoints) {
            charset.append(Integer.toHexString(c)).append(' ');
        }
        ProcessBuilder ask = new ProcessBuilder("fc-match", "-s", "--format=%{file}\t%{index}\n",
                charset.toString().trim()).redirectError(ProcessBuilder.Redirect.DISCARD);
        try {
            Process process = ask.start();
            byte[] answer = process.getInputStream().readAllBytes();
            if (!process.waitFor(FONTCONFIG_SECONDS, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                return null;
            }
            List<String> files = new ArrayList<>();
            for (String line : new String(answer, StandardCharsets.UTF_8).split("\n")) {
                String[] parts = line.split("\t");
                if (parts.length == 2 && readable(parts[0])) {
                    files.add(parts[0].toLowerCase(Locale.ROOT).endsWith(".ttc") ? parts[0] + "," + parts[1] : parts[0]);
                }
            }
            return process.exitValue() == 0 ? files : null;
        } catch (IOException e) {
            LOG.log(Level.FINE, "fontconfig is not available", e);
            return null;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return null;
        }
    }

    private static List<String> fromFolders() {
        List<File> fonts = new ArrayList<>();
        for (File folder : folders()) {
            try (Stream<Path> walk = Files.walk(folder.toPath(), 3)) {
                walk.map(Path::toFile).filter(f -> f.isFile() && readable(f.getName())).sorted().forEach(fonts::add);
            } catch (IOException | UncheckedIOException unreadable) {
                // a folder that is missing or unreadable has nothing to offer
            }
        }
        List<String> files = new ArrayList<>();
        for (String wide : WIDE_WINDOWS_FONTS) {
            fonts.stream().filter(f -> f.getName().equalsIgnoreCase(wide)).forEach(f -> files.add(face(f)));
        }
        fonts.stream().filter(f -> !WIDE_WINDOWS_FONTS.contains(f.getName().toLowerCase(Locale.ROOT)))
                .forEach(f -> files.add(face(f)));
        return files;
    }

    private static List<File> folders() {
        List<File> folders = new ArrayList<>();
        String windows = System.getenv("WINDIR");
        if (windows != null) {
            folders.add(new File(windows, "Fonts"));
        }
        String local = System.getenv("LOCALAPPDATA");
        if (local != null) {
            folders.add(new File(local, "Microsoft\\Windows\\Fonts"));
        }
        String home = System.getProperty("user.home");
        folders.add(new File("/usr/share/fonts/truetype"));
        folders.add(new File("/usr/local/share/fonts"));
        folders.add(new File(home, ".fonts"));
        folders.add(new File(home, ".local/share/fonts"));
        return folders;
    }

    /** The first face of a collection stands for it; fontconfig names every face. */
    private static String face(File file) {
        String path = file.getPath();
        return path.toLowerCase(Locale.ROOT).endsWith(".ttc") ? path + ",0" : path;
    }

    /** The kinds of font file the PDF library embeds. */
    private static boolean readable(String name) {
        String lower = name.toLowerCase(Locale.ROOT);
        return lower.endsWith(".ttf") || lower.endsWith(".ttc") || lower.endsWith(".otf");
    }
}
