package com.kivro.quillet.word;

import static com.kivro.quillet.word.Packages.open;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.quillet.pkg.WorkingFolder;
import com.kivro.quillet.word.WordFixture;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * Damaged and hostile packages fail the load with a message that says what is wrong, and leave
 * nothing behind: not outside the working folder, and not the working folder either.
 */
class DocModelHostilePackageTest {
    private String savedTemp;
    private Path sandbox;
    private Path temp;

    @BeforeEach
    void useOwnTemporaryDirectory() throws Exception {
        sandbox = Files.createTempDirectory("docmodel-hostile");
        temp = Files.createDirectory(sandbox.resolve("tmp"));
        savedTemp = System.getProperty("java.io.tmpdir");
        System.setProperty("java.io.tmpdir", temp.toString());
    }

    @AfterEach
    void restore() throws Exception {
        System.setProperty("java.io.tmpdir", savedTemp);
        WorkingFolder.deleteTree(sandbox);
    }

    private static byte[] bomb() throws Exception {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
            zip.putNextEntry(new ZipEntry("word/document.xml"));
            byte[] spaces = new byte[1 << 20];
            Arrays.fill(spaces, (byte) ' ');
            for (int i = 0; i < 200; i++) {
                zip.write(spaces);
            }
            zip.closeEntry();
        }
        return bytes.toByteArray();
    }

    @Test
    void hostilePackagesFailWithClearMessagesAndLeaveNothingBehind() throws Exception {
        Path secret = sandbox.resolve("secret.txt");
        Files.writeString(secret, "TOP-SECRET-VALUE");
        String entity = "<!DOCTYPE w:document [<!ENTITY s SYSTEM \"" + secret.toUri() + "\">]>";
        Map<String, byte[]> escaping = new LinkedHashMap<>(new WordFixture().parts());
        escaping.put("../x", "escaped".getBytes(StandardCharsets.UTF_8));
        byte[] whole = new WordFixture().build();
        Map<String, byte[]> noTypes = new LinkedHashMap<>(new WordFixture().parts());
        noTypes.remove("[Content_Types].xml");

        Object[][] cases = {
            {WordFixture.zip(escaping), "The archive evil.docx has an entry that would be unpacked outside its folder: ../x"},
            {bomb(), "The archive evil.docx unpacks to more than 200 times its size; it is not unpacked"},
            {new WordFixture().part("word/document.xml", WordFixture.document("<w:p><w:r><w:t>&s;</w:t></w:r></w:p>")
                    .replace("?><w:document", "?>" + entity + "<w:document")).build(),
                "The part word/document.xml of evil.docx declares a document type, which Word documents never do;"
                        + " the document is not read"},
            {new WordFixture().part("customXml/item1.xml", entity.replace("w:document", "order") + "<order>&s;</order>")
                    .build(),
                "The part customXml/item1.xml of evil.docx declares a document type, which Word documents never do;"
                        + " the document is not read"},
            {Arrays.copyOf(whole, whole.length / 2), "The archive evil.docx is damaged or incomplete: "},
            {"just some text\nover two lines".getBytes(StandardCharsets.UTF_8),
                "The file evil.docx is not a Word document: it is not a ZIP package"},
            {WordFixture.zip(noTypes), "The file evil.docx is not a Word document: it has no [Content_Types].xml"},
        };
        for (Object[] c : cases) {
            String expected = (String) c[1];
            Exception e = assertThrows(Exception.class, () -> open((byte[]) c[0], "evil.docx"), expected);
            assertTrue(e.getMessage().startsWith(expected), e.getMessage());
            assertFalse(e.getMessage().contains("TOP-SECRET"), e.getMessage());
            try (Stream<Path> left = Files.list(temp)) {
                assertEquals(0, left.count(), "working folder left behind after: " + expected);
            }
            try (Stream<Path> around = Files.list(sandbox)) {
                assertEquals(2, around.count(), "written beside the working folder: " + expected);
            }
        }
    }
}
