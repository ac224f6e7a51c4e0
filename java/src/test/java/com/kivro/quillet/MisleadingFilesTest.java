package com.kivro.quillet;

import static com.kivro.quillet.DocumentFixtures.input;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.extract.Extraction;
import com.kivro.quillet.workbook.WorkbookFixtures;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Properties;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Files that are not what their names say, as users meet them: a protected Office file, one
 * kind under another's ending, a folder named like a document, a damaged file. Each fails with a
 * message naming the file and saying what is wrong, or gives what the content really holds; none
 * loads as an empty document and none gives its undecoded bytes as text.
 */
class MisleadingFilesTest {
    /** The two streams an Office program writes for a password-protected .docx, .xlsx or .pptx. */
    static byte[] passwordProtected() throws Exception {
        try (POIFSFileSystem container = new POIFSFileSystem(); ByteArrayOutputStream out = new ByteArrayOutputStream()) {
            container.createDocument(new ByteArrayInputStream(new byte[] {4, 0, 4, 0, 0x40, 0, 0, 0}), "EncryptionInfo");
            byte[] scrambled = new byte[4096];
            new java.util.Random(7).nextBytes(scrambled);
            container.createDocument(new ByteArrayInputStream(scrambled), "EncryptedPackage");
            container.writeFilesystem(out);
            return out.toByteArray();
        }
    }

    private static QuilletModel load(String name, byte[] bytes) throws Exception {
        return ModelFactory.modelForInput(input(name, bytes, null), new Properties(), true);
    }

    private static String text(String name, byte[] bytes) throws Exception {
        return Extraction.text(() -> input(name, bytes, null), false, () -> name);
    }

    @Test
    void aProtectedOfficeFileSaysSoWhereverItIsUsed() throws Exception {
        byte[] protectedFile = passwordProtected();
        String expected = "The file secret.xlsx is protected by a password. Save a copy without the password in its"
                + " application and use that.";
        assertEquals(expected, assertThrows(FeedbackException.class, () -> load("secret.xlsx", protectedFile)).getMessage());
        assertEquals(expected, assertThrows(FeedbackException.class, () -> text("secret.xlsx", protectedFile)).getMessage());
        assertEquals(expected, assertThrows(FeedbackException.class,
                () -> Extraction.keywords(() -> input("secret.xlsx", protectedFile, null))).getMessage());
        assertTrue(assertThrows(FeedbackException.class, () -> load("secret.docx", protectedFile)).getMessage()
                .startsWith("The file secret.docx is protected by a password."));
    }

    @Test
    void aWorkbookNamedLikeAWordDocumentIsRefusedAtLoadAndReadAsAWorkbookForText() throws Exception {
        byte[] workbook = WorkbookFixtures.bare();
        FeedbackException refused = assertThrows(FeedbackException.class, () -> load("book.docx", workbook));
        assertEquals("The file book.docx is an Excel workbook, not a Word document as its name says. Give it the"
                + " ending .xlsx and try again.", refused.getMessage());
        assertEquals(text("book.xlsx", workbook), text("book.docx", workbook));
        byte[] document = DocumentFixtures.pptx();
        assertEquals("The file talk.xlsx is a PowerPoint presentation, not an Excel workbook as its name says. Give it"
                + " the ending .pptx and try again.",
                assertThrows(FeedbackException.class, () -> load("talk.xlsx", document)).getMessage());
        try (QuilletModel book = load("old.xls", workbook)) {
            assertEquals(WorkbookFixtures.class.getPackageName() + ".WorkbookModel", book.getClass().getName(),
                    "an Office XML file under its older ending opens as what it is");
        }
        byte[] rtf = "{\\rtf1\\ansi Saved from a word processor\\par}".getBytes(StandardCharsets.US_ASCII);
        try (QuilletModel letter = load("letter.doc", rtf)) {
            assertEquals("Saved from a word processor", Extraction.readAll(letter.getText()).trim(),
                    "a file only read for its text opens as what it is");
        }
    }

    @Test
    void aFolderNamedLikeADocumentFailsAtTheLoadAndListsItsEntriesAsText(@TempDir Path temp) throws Exception {
        Path folder = Files.createDirectory(temp.resolve("dir.docx"));
        Files.writeString(folder.resolve("inside.txt"), "x");
        FeedbackException refused = assertThrows(FeedbackException.class,
                () -> ModelFactory.modelForInput(new InputStreamInfo(folder.toFile()), new Properties(), true));
        assertEquals("dir.docx is a folder, not a document file. Give the path of the file itself.", refused.getMessage());
        assertEquals("inside.txt", Extraction.text(() -> new InputStreamInfo(folder.toFile()), false, () -> "dir"));
    }

    @Test
    void aDamagedFileFailsWithItsKindsReasonInsteadOfGivingItsBytes() throws Exception {
        byte[] xls = DocumentFixtures.xls();
        byte[] cutXls = Arrays.copyOf(xls, xls.length / 2);
        String damagedXls = "The file prices.xls cannot be read as an Excel 97-2003 workbook: it is damaged, incomplete"
                + " or not what its name says. Open it in its application and save it again.";
        assertEquals(damagedXls, assertThrows(FeedbackException.class, () -> load("prices.xls", cutXls)).getMessage(),
                "a damaged older Office file fails at the load, not at its first use");
        byte[] workbook = WorkbookFixtures.bare();
        byte[] cutWorkbook = Arrays.copyOf(workbook, workbook.length / 2);
        FeedbackException cut = assertThrows(FeedbackException.class, () -> text("book.xlsx", cutWorkbook));
        assertTrue(cut.getMessage().contains("book.xlsx") && !cut.getMessage().contains("PK"), cut.getMessage());
        byte[] noSlides = new byte[600];
        new java.util.Random(3).nextBytes(noSlides);
        FeedbackException ppt = assertThrows(FeedbackException.class, () -> text("deck.ppt", noSlides));
        assertEquals("The file deck.ppt cannot be read as a PowerPoint 97-2003 presentation: it is damaged, incomplete"
                + " or not what its name says. Open it in its application and save it again.", ppt.getMessage());
        assertEquals("plain words", text("broken.xlsx", "plain words".getBytes(StandardCharsets.UTF_8)),
                "a file whose bytes are text still gives them");
    }
}
