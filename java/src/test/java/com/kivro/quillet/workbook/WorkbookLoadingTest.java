package com.kivro.quillet.workbook;

import static com.kivro.quillet.workbook.WorkbookTesting.open;
import static com.kivro.quillet.workbook.WorkbookTesting.save;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.testing.LogCapture;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Arrays;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Random;
import java.util.Set;
import java.util.logging.Level;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** Loading: the messages, the working folder, and packages made to do harm. */
class WorkbookLoadingTest {
    private Path temp;
    private String savedTemp;

    /** Working folders go to a temporary directory of this test's own, where they can be counted. */
    @BeforeEach
    void privateTemporaryDirectory() throws IOException {
        temp = Files.createTempDirectory("quillet-workbook-test");
        savedTemp = System.getProperty("java.io.tmpdir");
        System.setProperty("java.io.tmpdir", temp.toString());
    }

    @AfterEach
    void restoreTemporaryDirectory() throws IOException {
        System.setProperty("java.io.tmpdir", savedTemp);
        com.kivro.quillet.pkg.WorkingFolder.deleteTree(temp);
    }

    private Set<String> workingFolders() {
        String[] names = temp.toFile().list();
        return new HashSet<>(Arrays.asList(names == null ? new String[0] : names));
    }

    @Test
    void eachWorkbookOwnsAWorkingFolderUntilItIsClosed() throws Exception {
        Set<String> before = workingFolders();
        try (LogCapture log = WorkbookTesting.captureLog()) {
            WorkbookModel one = open(WorkbookFixtures.standard(), "old.xls");
            WorkbookModel two = open(WorkbookFixtures.standard());
            Set<String> during = workingFolders();
            during.removeAll(before);
            assertEquals(2, during.size(), during.toString());
            assertTrue(log.lines().stream().anyMatch(m -> m.startsWith("INFO Reading document XML from ")
                    && m.endsWith("xl/workbook.xml")), log.lines().toString());
            two.close();
            assertEquals("Shared", one.readValue("A1")); // closing one leaves the other's files alone
            assertEquals("old.xls", one.getFilename());
            one.close();
            one.close();
        }
        Set<String> after = workingFolders();
        after.removeAll(before);
        assertEquals(Set.of(), after);
    }

    @Test
    void packagesThatAreNoWorkbookFailWithTheirMessage() throws Exception {
        Set<String> before = workingFolders();
        Map<String, String> noWorkbook = new LinkedHashMap<>();
        noWorkbook.put("word/document.xml", "<document/>");
        Object[][] cases = {
            {"hello, world".getBytes(StandardCharsets.UTF_8), "The file book.xlsx is not an Excel workbook: it is not a ZIP"
                    + " package"},
            {new byte[0], "The file book.xlsx is not an Excel workbook: it is not a ZIP package"},
            {WorkbookFixtures.zip(noWorkbook), "The file book.xlsx is not an Excel workbook: it holds no workbook part"
                    + " (xl/workbook.xml). Check that it is the file you meant, or save it again from Excel."},
            {brokenPart("xl/worksheets/sheet1.xml"), "The part xl/worksheets/sheet1.xml of book.xlsx is not well-formed"
                    + " XML"},
            {brokenPart("xl/styles.xml"), "The part xl/styles.xml of book.xlsx is not well-formed XML"},
        };
        for (Object[] c : cases) {
            UnreadableDocumentException e = assertThrows(UnreadableDocumentException.class, () -> open((byte[]) c[0]));
            assertTrue(e.getMessage().startsWith((String) c[1]), e.getMessage());
        }
        Set<String> after = workingFolders();
        after.removeAll(before);
        assertEquals(Set.of(), after, "a failed load leaves no working folder");
    }

    private static byte[] brokenPart(String path) {
        return new WorkbookFixtures.Builder()
                .sheet("S", "sheet1.xml", WorkbookFixtures.worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"))
                .part("xl/styles.xml", "styles", WorkbookFixtures.styles())
                .raw(path, "<broken><unclosed></broken>").build();
    }

    @Test
    void hostilePackagesNeverReachOutsideTheirFolder() throws Exception {
        Path secret = Files.createTempFile("quillet-secret", ".txt");
        Files.writeString(secret, "TOP SECRET");
        try {
            String entity = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM \"" + secret.toUri() + "\">]>"
                    + WorkbookFixtures.worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&x;</t></is></c></row>");
            String laughs = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
                    + "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                    + "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                    + "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                    + "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
                    + WorkbookFixtures.worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&i;</t></is></c></row>");
            for (String sheet : new String[] {entity, laughs}) {
                byte[] bytes = new WorkbookFixtures.Builder().sheet("S", "sheet1.xml", "")
                        .raw("xl/worksheets/sheet1.xml", sheet).build();
                try (WorkbookModel book = open(bytes)) {
                    Object value = book.readValue("A1");
                    assertFalse(String.valueOf(value).contains("SECRET"));
                } catch (UnreadableDocumentException e) {
                    assertTrue(e.getMessage().startsWith("The part xl/worksheets/sheet1.xml of book.xlsx"), e.getMessage());
                }
            }
            // A relationship that leads out of the package, and an entry that would be unpacked outside.
            byte[] escaping = new WorkbookFixtures.Builder().sheet("S", "sheet1.xml", WorkbookFixtures.worksheet(""))
                    .raw("xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                            + "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + WorkbookFixtures.REL
                            + "worksheet\" Target=\"../../../../../../" + secret + "\"/></Relationships>")
                    .build();
            assertEquals("The sheet S of book.xlsx has no worksheet part",
                    assertThrows(UnreadableDocumentException.class, () -> open(escaping)).getMessage());
            Map<String, String> slip = new LinkedHashMap<>();
            slip.put("../../quillet-slipped.txt", "x");
            assertTrue(assertThrows(UnreadableDocumentException.class, () -> open(WorkbookFixtures.zip(slip)))
                    .getMessage().contains("would be unpacked outside its folder"));
            assertFalse(Files.exists(temp.getParent().resolve("quillet-slipped.txt")));
        } finally {
            Files.delete(secret);
        }
    }

    @Test
    void damagedCopiesLoadOrFailWithAMessage() throws Exception {
        Set<String> before = workingFolders();
        byte[] good = WorkbookFixtures.standard();
        Random random = new Random(13);
        assertTimeoutPreemptively(Duration.ofSeconds(120), () -> {
            for (int round = 0; round < 60; round++) {
                byte[] bad = round % 2 == 0 ? Arrays.copyOf(good, random.nextInt(good.length)) : good.clone();
                if (round % 2 == 1) {
                    for (int k = 0; k < 3; k++) {
                        bad[random.nextInt(bad.length)] ^= (byte) (1 << random.nextInt(8));
                    }
                }
                try (WorkbookModel book = open(bad)) {
                    for (String name : new String[] {"A1", "B2", "D2", "Data!C3", "Summary!A1"}) {
                        try {
                            book.readValue(name);
                        } catch (FeedbackException expected) {
                            // a damaged value or a sheet that is gone
                        }
                    }
                    book.writeValue("A1", "x");
                    save(book);
                    book.getText().close();
                } catch (FeedbackException | IOException expected) {
                    assertTrue(expected.getMessage() != null && !expected.getMessage().isEmpty());
                }
            }
        });
        Set<String> after = workingFolders();
        after.removeAll(before);
        assertEquals(Set.of(), after);
    }

    @Test
    void passwordsNeverReachTheLog() throws Exception {
        java.util.Properties options = new java.util.Properties();
        options.setProperty("password", "hunter2");
        options.setProperty("mode", "fast");
        try (LogCapture log = WorkbookTesting.captureLog()) {
            new WorkbookModel(options).close();
            assertTrue(log.has(Level.FINE, "Properties: {mode=fast, password=***}"), log.lines().toString());
        }
    }
}
