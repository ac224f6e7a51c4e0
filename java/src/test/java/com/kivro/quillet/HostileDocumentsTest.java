package com.kivro.quillet;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.quillet.extract.Extraction;
import com.kivro.quillet.extract.TextExtractionTest;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Random;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Damaged and hostile files give text or a clear message: never a hang, a file written outside
 * the working folder, or working files left behind.
 */
class HostileDocumentsTest {
    @TempDir
    Path temp;
    private String savedTemp;

    /** Working folders are made in the temporary folder; here that is one the test can inspect. */
    @BeforeEach
    void ownTemporaryFolder() throws Exception {
        savedTemp = System.getProperty("java.io.tmpdir");
        System.setProperty("java.io.tmpdir", Files.createDirectory(temp.resolve("tmp")).toString());
    }

    @AfterEach
    void workingFoldersAreGone() throws Exception {
        System.setProperty("java.io.tmpdir", savedTemp);
        try (var left = Files.list(temp.resolve("tmp"))) {
            assertEquals(0, left.count(), "working folders left behind");
        }
    }

    private static byte[] zipOf(String name, byte[] content) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(out)) {
            zip.putNextEntry(new ZipEntry(name));
            zip.write(content);
            zip.closeEntry();
        }
        return out.toByteArray();
    }

    @Test
    void anEntryLeadingOutsideIsRefused() throws Exception {
        // A leaf name of its own, so that a file left in the temporary folder cannot pass for one let out.
        String leaf = "escaped-" + System.nanoTime();
        byte[] archive = zipOf("../../" + leaf, "escaped".getBytes(StandardCharsets.UTF_8));
        Exception e = assertThrows(Exception.class, () -> TextExtractionTest.text("evil.pptx", archive, null, false));
        assertEquals("The archive evil.pptx has an entry that would be unpacked outside its folder: ../../" + leaf,
                e.getMessage());
        assertFalse(new File(temp.toFile(), leaf).exists());
        assertFalse(temp.getParent().resolve(leaf).toFile().exists());
    }

    @Test
    void archivesThatUnpackFarBeyondTheirSizeStopEarly() throws Exception {
        byte[] zeros = new byte[1 << 20];
        ByteArrayOutputStream packed = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(packed)) {
            zip.putNextEntry(new ZipEntry("ppt/slides/slide1.xml"));
            for (int i = 0; i < 256; i++) {
                zip.write(zeros);
            }
            zip.closeEntry();
        }
        byte[] bomb = packed.toByteArray();
        assertTrue(bomb.length < 4 << 20, "a small archive: " + bomb.length);
        Exception e = assertTimeoutPreemptively(Duration.ofMinutes(2),
                () -> assertThrows(Exception.class, () -> TextExtractionTest.text("bomb.pptx", bomb, null, false)));
        assertTrue(e.getMessage().startsWith("The archive bomb.pptx unpacks to more than"), e.getMessage());

        byte[] text = ("<sf:p>" + "a".repeat(1 << 20)).getBytes(StandardCharsets.UTF_8);
        ByteArrayOutputStream index = new ByteArrayOutputStream();
        try (var gz = new java.util.zip.GZIPOutputStream(index)) {
            for (int i = 0; i < 100; i++) {
                gz.write(text, i == 0 ? 0 : 6, text.length - (i == 0 ? 0 : 6));
            }
        }
        byte[] pages = zipOf("index.xml.gz", index.toByteArray());
        Exception big = assertThrows(Exception.class, () -> TextExtractionTest.text("big.pages", pages, null, false));
        assertEquals("The document's index unpacks to more than 64 MB; it is not read", big.getMessage());
    }

    /** Every fixture cut short and with flipped bits, at positions from a fixed seed. */
    @Test
    void damagedFilesGiveTextOrAClearMessage() throws Exception {
        Map<String, byte[]> fixtures = new LinkedHashMap<>();
        fixtures.put("a.xls", DocumentFixtures.xls());
        fixtures.put("a.ppt", DocumentFixtures.ppt("Harbour", "Ferry"));
        fixtures.put("a.pptx", DocumentFixtures.pptx());
        fixtures.put("a.msg", DocumentFixtures.msg(true, "a.pdf"));
        fixtures.put("a.rtf", TextExtractionTest.RTF.getBytes(StandardCharsets.UTF_8));
        fixtures.put("a.jpg", DocumentFixtures.jpegWithExif());
        fixtures.put("a.pages", DocumentFixtures.iworkZip("index.xml.gz", DocumentFixtures.PAGES_INDEX, true));
        fixtures.put("a.key", DocumentFixtures.iworkZip("index.apxl", DocumentFixtures.KEYNOTE_INDEX, false));
        fixtures.put("a.numbers.zip", DocumentFixtures.iworkZip("index.xml.gz", DocumentFixtures.NUMBERS_INDEX, true));
        fixtures.put("a.xml", "<?xml version=\"1.0\"?><a><b>x</b></a>".getBytes(StandardCharsets.UTF_8));
        fixtures.put("a.html", "<p>Fish</p>".getBytes(StandardCharsets.UTF_8));
        Random random = new Random(20261212);
        for (Map.Entry<String, byte[]> fixture : fixtures.entrySet()) {
            byte[] bytes = fixture.getValue();
            for (int round = 0; round < 4; round++) {
                byte[] cut = Arrays.copyOf(bytes, random.nextInt(bytes.length));
                byte[] flipped = bytes.clone();
                for (int i = 0; i < 3; i++) {
                    flipped[random.nextInt(flipped.length)] ^= (byte) (1 << random.nextInt(8));
                }
                for (byte[] damaged : new byte[][] {cut, flipped}) {
                    String what = fixture.getKey() + " round " + round + " (" + damaged.length + " bytes)";
                    assertTimeoutPreemptively(Duration.ofSeconds(60), () -> {
                        try {
                            TextExtractionTest.text(fixture.getKey(), damaged, null, false);
                            Extraction.keywords(() -> DocumentFixtures.input(fixture.getKey(), damaged, null));
                        } catch (Exception e) {
                            assertClear(what, e);
                        }
                    }, what);
                }
            }
        }
    }

    /** A message a user can act on: our own, or an input failure saying what broke. */
    private static void assertClear(String what, Exception e) {
        String message = e.getMessage();
        assertTrue(message != null && !message.isBlank(), what + ": " + e);
        assertTrue(e instanceof com.kivro.plinth.FeedbackException || e instanceof java.io.IOException
                || e instanceof UnreadableDocumentException || e instanceof org.xml.sax.SAXException,
                what + " failed with " + e);
    }
}
