package com.kivro.quillet.extract;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.errors.FailureText;
import com.kivro.quillet.DocumentFixtures;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.apache.poi.poifs.filesystem.DocumentEntry;
import org.apache.poi.poifs.filesystem.Entry;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/**
 * A Word 97-2003 file whose piece table claims far more text than it holds fails at once; one
 * that holds more text than the memory set for Java can read says so and names the setting.
 */
class LegacyWordBoundsTest {
    /** The committed letter, found from wherever the tests run inside the source tree. */
    static byte[] letter() throws IOException {
        for (Path folder = Path.of("").toAbsolutePath(); folder != null; folder = folder.getParent()) {
            Path letter = folder.resolve("tests/fixtures/legacy/letter.doc");
            if (Files.exists(letter)) {
                return Files.readAllBytes(letter);
            }
        }
        throw new FileNotFoundException("tests/fixtures/legacy/letter.doc above " + Path.of("").toAbsolutePath());
    }

    /**
     * The document with its piece table replaced by {@code count} pieces of {@code span}
     * characters, every one pointing at the bytes of the first piece: a table a fuzzer finds.
     */
    static byte[] repeatedPieces(byte[] doc, int count, int span) throws IOException {
        try (POIFSFileSystem original = new POIFSFileSystem(new ByteArrayInputStream(doc));
                POIFSFileSystem changed = new POIFSFileSystem()) {
            byte[] word = stream(original, "WordDocument");
            ByteBuffer fib = ByteBuffer.wrap(word).order(ByteOrder.LITTLE_ENDIAN);
            String tableName = (fib.getShort(0x0A) & 0x0200) != 0 ? "1Table" : "0Table";
            byte[] table = stream(original, tableName);
            ByteBuffer clx = ByteBuffer.wrap(table).order(ByteOrder.LITTLE_ENDIAN);
            int at = fib.getInt(0x01A2);
            while (table[at] == 1) {
                at += 3 + (clx.getShort(at + 1) & 0xFFFF);
            }
            int pieces = (clx.getInt(at + 1) - 4) / 12;
            int firstDescriptor = at + 5 + 4 * (pieces + 1);
            ByteBuffer replaced = ByteBuffer.allocate(5 + 4 * (count + 1) + 8 * count).order(ByteOrder.LITTLE_ENDIAN);
            replaced.put((byte) 2).putInt(4 * (count + 1) + 8 * count);
            for (int i = 0; i <= count; i++) {
                replaced.putInt(i * span);
            }
            for (int i = 0; i < count; i++) {
                replaced.put(table, firstDescriptor, 8);
            }
            byte[] grown = Arrays.copyOf(table, table.length + replaced.capacity());
            System.arraycopy(replaced.array(), 0, grown, table.length, replaced.capacity());
            fib.putInt(0x01A2, table.length).putInt(0x01A6, replaced.capacity()).putInt(0x4C, count * span - 1);
            for (Entry entry : original.getRoot()) {
                if (entry instanceof DocumentEntry) {
                    String name = entry.getName();
                    byte[] bytes = name.equals("WordDocument") ? word : name.equals(tableName) ? grown
                            : stream(original, name);
                    changed.createDocument(new ByteArrayInputStream(bytes), name);
                }
            }
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            changed.writeFilesystem(out);
            return out.toByteArray();
        }
    }

    private static byte[] stream(POIFSFileSystem file, String name) throws IOException {
        try (InputStream in = file.createDocumentInputStream(name)) {
            return in.readAllBytes();
        }
    }

    /** Without the check the library builds 14 million characters, copies deep, and runs out of memory. */
    @Test
    @Timeout(60)
    void piecesSharingTheirBytesFailAtOnce() throws Exception {
        byte[] fuzzed = repeatedPieces(letter(), 20_000, 700);
        assertTrue(fuzzed.length < 300_000, "a small file: " + fuzzed.length);
        Exception refused = assertThrows(Exception.class,
                () -> TextExtractionTest.text("pieces.doc", fuzzed, null, false));
        assertEquals("The file pieces.doc cannot be read as a Word 97-2003 document: it is damaged, incomplete or not"
                + " what its name says. Open it in its application and save it again. Its table of text pieces claims"
                + " 14,000,000 characters, more than the file holds.", FailureText.describe(refused));
    }

    @Test
    @Timeout(60)
    void textBeyondTheMemoryNamesTheSetting() throws Exception {
        byte[] letter = letter();
        try (Source source = Source.of(DocumentFixtures.input("letter.doc", letter, null))) {
            FeedbackException refused = assertThrows(FeedbackException.class,
                    () -> LegacyWordText.read(source, 2_000));
            assertEquals("The file letter.doc holds 107 characters of text. The document or input is too large for the"
                    + " memory set for Java (less than 1 MB). A number of megabytes in the plug-in's \"memorysize\""
                    + " file raises it; restart FileMaker after changing it", refused.getMessage());
            assertEquals(LegacyWordText.read(source), LegacyWordText.read(source, 107L * 24));
        }
    }
}
