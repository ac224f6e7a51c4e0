package com.kivro.quillet.pkg;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;
import org.junit.jupiter.api.Test;

class PackageArchiveTest {
    private static byte[] zip(Object... namesAndContents) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
            for (int i = 0; i < namesAndContents.length; i += 2) {
                zip.putNextEntry(new ZipEntry((String) namesAndContents[i]));
                zip.write((byte[]) namesAndContents[i + 1]);
                zip.closeEntry();
            }
        }
        return bytes.toByteArray();
    }

    @Test
    void unpackThenPackKeepsEveryFileAndWritesFolderEntries() throws IOException {
        byte[] content = "<w:document/>".getBytes(StandardCharsets.UTF_8);
        byte[] binary = new byte[3000];
        new java.util.Random(7).nextBytes(binary);
        try (WorkingFolder folder = WorkingFolder.create()) {
            int entries = PackageArchive.unpack(new ByteArrayInputStream(
                    zip("[Content_Types].xml", "<Types/>".getBytes(StandardCharsets.UTF_8), "word/document.xml",
                            content, "word/media/image1.bin", binary)), folder, "t.docx");
            assertEquals(3, entries);
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            PackageArchive.pack(folder, out);
            List<String> names = new ArrayList<>();
            byte[] media = null;
            try (ZipInputStream in = new ZipInputStream(new ByteArrayInputStream(out.toByteArray()))) {
                ZipEntry e;
                while ((e = in.getNextEntry()) != null) {
                    names.add(e.getName());
                    if (e.getName().equals("word/media/image1.bin")) {
                        media = in.readAllBytes();
                    }
                }
            }
            assertEquals(Arrays.asList("[Content_Types].xml", "word/", "word/document.xml", "word/media/",
                    "word/media/image1.bin"), names);
            assertArrayEquals(binary, media);
        }
    }

    @Test
    void entriesLeadingOutsideTheFolderAreRefused() throws IOException {
        // A leaf name of its own, so that a file some other program left in the temporary
        // folder cannot pass for one this test let out.
        String leaf = "escaped-" + System.nanoTime();
        for (String name : new String[] {"../../" + leaf, "a/../../" + leaf, "/../" + leaf}) {
            try (WorkingFolder folder = WorkingFolder.create()) {
                Path outside = folder.path().getParent().resolve(leaf);
                IOException e = assertThrows(IOException.class, () -> PackageArchive.unpack(
                        new ByteArrayInputStream(zip(name, new byte[] {1})), folder, "evil.zip"), name);
                assertTrue(e.getMessage().contains("outside its folder: " + name), e.getMessage());
                assertFalse(Files.exists(outside), name);
            }
        }
    }

    @Test
    void aSmallArchiveThatWouldFillTheDiskStops() throws IOException {
        // 200 MB of zeros packs to about 200 KB.
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
            zip.putNextEntry(new ZipEntry("xl/worksheets/sheet1.xml"));
            byte[] zeros = new byte[1 << 20];
            for (int i = 0; i < 200; i++) {
                zip.write(zeros);
            }
            zip.closeEntry();
        }
        try (WorkingFolder folder = WorkingFolder.create()) {
            IOException e = assertThrows(IOException.class, () -> PackageArchive.unpack(
                    new ByteArrayInputStream(bytes.toByteArray()), folder, "bomb.xlsx"));
            assertTrue(e.getMessage().startsWith("The archive bomb.xlsx unpacks to more than"), e.getMessage());
        }
    }

    @Test
    void aTruncatedArchiveFailsNamingIt() throws IOException {
        byte[] whole = zip("word/document.xml", new byte[20000]);
        byte[] cut = Arrays.copyOf(whole, whole.length / 3);
        try (WorkingFolder folder = WorkingFolder.create()) {
            IOException e = assertThrows(IOException.class,
                    () -> PackageArchive.unpack(new ByteArrayInputStream(cut), folder, "cut.docx"));
            assertTrue(e.getMessage().startsWith("The archive cut.docx is damaged or incomplete: "), e.getMessage());
        }
    }

    @Test
    void notAnArchiveUnpacksNothingAndClosingRemovesTheFolder() throws IOException {
        WorkingFolder folder = WorkingFolder.create();
        assertEquals(0, PackageArchive.unpack(new ByteArrayInputStream("plain text".getBytes(StandardCharsets.UTF_8)),
                folder, "a.txt"));
        Files.writeString(folder.path().resolve("f"), "x");
        folder.close();
        assertFalse(Files.exists(folder.path()));
    }
}
