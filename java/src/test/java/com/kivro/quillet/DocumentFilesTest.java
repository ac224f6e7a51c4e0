package com.kivro.quillet;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.PluginUtils;
import java.io.IOException;
import java.io.OutputStream;
import java.lang.reflect.Proxy;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Where a save lands and with what permissions, read back with stat(1): a replaced file keeps
 * its mode, owner and group, a new one gets the mode any new file gets there, a link is
 * written through and stays, and a failed save leaves everything as it was.
 */
class DocumentFilesTest {
    @TempDir
    Path folder;

    /** A document whose bytes are the text; a text starting with "!" fails halfway through. */
    private static QuilletModel document(String text) {
        return (QuilletModel) Proxy.newProxyInstance(QuilletModel.class.getClassLoader(),
                new Class<?>[] {QuilletModel.class}, (proxy, method, args) -> {
                    if (method.getName().equals("writeToOutput")) {
                        OutputStream out = (OutputStream) args[0];
                        out.write(text.getBytes(StandardCharsets.UTF_8));
                        if (text.startsWith("!")) {
                            out.flush();
                            throw new IOException("No space left on device");
                        }
                    }
                    return method.getName().equals("getFilename") ? "doc.xml" : null;
                });
    }

    private static String run(String... command) throws Exception {
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
        assertEquals(0, process.waitFor(), String.join(" ", command) + ": " + output);
        return output;
    }

    /** Mode, owner:group and type, as stat shows them without following a link. */
    private static String stat(Path file) throws Exception {
        return run("stat", "-c", "%a %u:%g %F", file.toString());
    }

    private static boolean isRoot() throws Exception {
        return run("id", "-u").equals("0");
    }

    private static List<String> names(Path folder) {
        return Arrays.stream(folder.toFile().list()).sorted().collect(Collectors.toList());
    }

    @Test
    void aReplacedFileKeepsItsModeOwnerAndGroupAndANewOneGetsTheModeOfANewFile() throws Exception {
        String me = run("id", "-u") + ":" + run("id", "-g");
        // Another account's file, as a server's administrator replaces it; else one's own.
        String other = isRoot() ? "65534:65534" : me;
        String[][] cases = {
            // existing mode, owner:group (null: no file yet)
            {"644", me}, {"600", me}, {"640", other}, {"664", other}, {"755", me}, {null, null},
        };
        run("sh", "-c", "touch \"$0\"", folder.resolve("touched").toString());
        String newFileMode = stat(folder.resolve("touched")).split(" ")[0];
        for (String[] c : cases) {
            Path file = folder.resolve("doc-" + c[0] + ".xml");
            if (c[0] != null) {
                Files.writeString(file, "old");
                run("chmod", c[0], file.toString());
                run("chown", c[1], file.toString());
            }
            DocumentFiles.write(document("new"), file.toFile());
            assertEquals("new", Files.readString(file));
            String expected = c[0] == null ? newFileMode + " " + me : c[0] + " " + c[1];
            assertEquals(expected + " regular file", stat(file), "saved over " + c[0]);
        }
        assertEquals(List.of("doc-600.xml", "doc-640.xml", "doc-644.xml", "doc-664.xml", "doc-755.xml", "doc-null.xml",
                "touched"), names(folder), "nothing left beside the files");
    }

    @Test
    void aSaveThroughALinkWritesWhereItLeadsAndKeepsTheLink() throws Exception {
        Path elsewhere = Files.createDirectory(folder.resolve("elsewhere"));
        Path docs = Files.createDirectory(folder.resolve("docs"));
        Files.writeString(elsewhere.resolve("real.xml"), "old");
        run("chmod", "640", elsewhere.resolve("real.xml").toString());
        run("ln", "-s", "../elsewhere/real.xml", docs.resolve("relative.xml").toString());
        run("ln", "-s", docs.resolve("relative.xml").toString(), docs.resolve("chain.xml").toString());
        run("ln", "-s", elsewhere.resolve("later.xml").toString(), docs.resolve("dangling.xml").toString());
        run("sh", "-c", "touch \"$0\"", elsewhere.resolve("touched").toString());
        String newFileMode = stat(elsewhere.resolve("touched")).split(" ")[0];

        DocumentFiles.write(document("through one link"), docs.resolve("relative.xml").toFile());
        assertEquals("through one link", Files.readString(elsewhere.resolve("real.xml")));
        DocumentFiles.write(document("through two"), docs.resolve("chain.xml").toFile());
        assertEquals("through two", Files.readString(elsewhere.resolve("real.xml")));
        assertEquals("640", stat(elsewhere.resolve("real.xml")).split(" ")[0]);
        DocumentFiles.write(document("made"), docs.resolve("dangling.xml").toFile());
        assertEquals("made", Files.readString(elsewhere.resolve("later.xml")));
        assertEquals(newFileMode, stat(elsewhere.resolve("later.xml")).split(" ")[0]);

        for (String link : List.of("relative.xml", "chain.xml", "dangling.xml")) {
            assertEquals("symbolic link", stat(docs.resolve(link)).replaceAll("^\\S+ \\S+ ", ""), link);
        }
        assertEquals("../elsewhere/real.xml", run("readlink", docs.resolve("relative.xml").toString()));
        assertEquals(List.of("chain.xml", "dangling.xml", "relative.xml"), names(docs));
        assertEquals(List.of("later.xml", "real.xml", "touched"), names(elsewhere));

        run("ln", "-s", "loop-b.xml", docs.resolve("loop-a.xml").toString());
        run("ln", "-s", "loop-a.xml", docs.resolve("loop-b.xml").toString());
        FeedbackException loop = assertThrows(FeedbackException.class,
                () -> DocumentFiles.write(document("x"), docs.resolve("loop-a.xml").toFile()));
        assertEquals("Unable to write to file '" + docs.resolve("loop-a.xml")
                + "': too many levels of symbolic links", loop.getMessage());
    }

    @Test
    void aFailedSaveLeavesTheFileItsModeAndNothingBesideIt() throws Exception {
        Path file = folder.resolve("kept.xml");
        Files.writeString(file, "the whole old document");
        run("chmod", "604", file.toString());
        String before = stat(file);
        FeedbackException e = assertThrows(FeedbackException.class,
                () -> DocumentFiles.write(document("!half of the new"), file.toFile()));
        assertEquals("Unable to write to file '" + file + "': No space left on device", e.getMessage());
        assertEquals("the whole old document", Files.readString(file));
        assertEquals(before, stat(file));
        assertEquals(List.of("kept.xml"), names(folder));
    }

    @Test
    void aLinkAnotherUserLeftInASharedFolderIsNotFollowed() throws Exception {
        assumeTrue(isRoot(), "only an administrator can make a link of another user");
        Path shared = Files.createDirectory(folder.resolve("shared"));
        run("chmod", "1777", shared.toString());
        Path victim = Files.writeString(folder.resolve("victim.xml"), "precious");
        Path planted = shared.resolve("doc.xml");
        run("ln", "-s", victim.toString(), planted.toString());
        run("chown", "-h", "65534", planted.toString());
        FeedbackException e = assertThrows(FeedbackException.class,
                () -> DocumentFiles.write(document("overwritten"), planted.toFile()));
        assertEquals("Unable to write to file '" + planted + "': it is a symbolic link of another user ("
                + run("id", "-nu", "65534") + ") in a shared folder, which a save does not follow", e.getMessage());
        assertEquals("precious", Files.readString(victim));

        run("chown", "-h", "0", planted.toString()); // one's own link there is followed
        DocumentFiles.write(document("meant"), planted.toFile());
        assertEquals("meant", Files.readString(victim));
    }

    @Test
    void withLocalAccessForbiddenALinkCannotLeadASaveOutOfTheTemporaryFolder() throws Exception {
        Path outside = Path.of("/var/tmp", "quillet-link-target-" + System.nanoTime() + ".xml");
        Path link = folder.resolve("doc.xml");
        run("ln", "-s", outside.toString(), link.toString());
        System.setProperty(PluginUtils.PREVENT_LOCAL_FILE_ACCESS, "true");
        try {
            DocumentFiles.write(document("allowed"), folder.resolve("plain.xml").toFile());
            SecurityException e = assertThrows(SecurityException.class,
                    () -> DocumentFiles.write(document("refused"), link.toFile()));
            assertEquals("Local file access is not available due to security restrictions on this server.",
                    e.getMessage());
        } finally {
            System.clearProperty(PluginUtils.PREVENT_LOCAL_FILE_ACCESS);
        }
        assertEquals("allowed", Files.readString(folder.resolve("plain.xml")));
        assertFalse(Files.exists(outside), "nothing written outside");
    }
}
