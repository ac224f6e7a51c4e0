package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.inputs.FileMakerPaths;
import com.kivro.plinth.inputs.InputSources;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.plinth.types.FileReference;
import com.kivro.plinth.types.QuadChar;
import java.io.File;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Option parsing, names for downloads, FileMaker paths, reference texts and the access checks. */
class InputsAndOptionsTest {
    @Test
    void optionsAsPropertiesAlsoKeepLowerCasedKeys() {
        Properties properties = PluginUtils.convertKeyValuesToMap("Flatten=true", "width=7", "a b=c");
        assertEquals(Map.of("Flatten", "true", "flatten", "true", "width", "7", "a", "b=c"), properties);
        assertTrue(PluginUtils.convertKeyValuesToMap((List<String>) null).isEmpty());
        Properties raw = new Properties();
        PluginUtils.loadUnicodeProperties(raw, "path=C:\\dir\\x\r\n\r\nname: Zoë 中\nlonely");
        assertEquals(Map.of("path", "C:\\dir\\x", "name", "Zoë 中"), raw);
    }

    @Test
    void optionsAsCaseInsensitiveMapKeepTheLastWrittenKey() {
        CaseInsensitiveMap<String> map = PluginUtils.convertKeyValuesToCaseInsensitiveMap(
                new String[] {"A=1", "a=2", "b", "empty=", null}, true);
        assertEquals(Set.of("a"), map.keySet());
        assertEquals("2", map.get("A"));
        assertEquals("x", map.get("missing", "x"));
        assertEquals("", PluginUtils.convertKeyValuesToCaseInsensitiveMap(new String[] {"empty="}, false).get("EMPTY"));
        CaseInsensitiveMap<String> copy = new CaseInsensitiveMap<>(map);
        copy.put("Key", "v");
        assertEquals(Map.of("Key", "v", "a", "2"), copy);
        assertFalse(map.containsKey("key"));
        assertEquals("v", copy.remove("KEY"));
    }

    @Test
    void booleansAndLegacyPositions() {
        assertTrue(PluginUtils.booleanForString("TRUE"));
        assertTrue(PluginUtils.booleanForString("1"));
        assertFalse(PluginUtils.booleanForString("yes"));
        assertTrue(PluginUtils.booleanForString("", true));
        Properties options = PluginUtils.convertKeyValuesToMap("mode=fast");
        String[] texts = {"legacy", "x=y"};
        assertEquals("fast", PluginUtils.backwardsCompatibleProperty(options, texts, "mode", 0));
        assertEquals("legacy", PluginUtils.backwardsCompatibleProperty(options, texts, "other", 0));
        assertNull(PluginUtils.backwardsCompatibleProperty(options, texts, "other", 1));
        assertNull(PluginUtils.backwardsCompatibleProperty(options, texts, "other", 5));
        Properties mixed = PluginUtils.convertKeyValuesToMap("Keep=1", "drop=", "also:");
        PluginUtils.clearZeroLengthStrings(mixed);
        assertEquals(Map.of("Keep", "1", "keep", "1"), mixed);
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', nullValues = "-", value = {
        "http://h/docs/a%20b.pdf|-|-|a%20b.pdf",
        "http://h/dir/|-|text/html; charset=UTF-8|index.html",
        "http://h|-|-|index",
        "http://h/get|attachment; FILENAME=\"r 1.txt\"; size=3|text/plain|r 1.txt",
        "http://h/data|-|application/json|data.json",
        "http://h/data.bin|-|application/json|data.bin",
        // The server names a file, never a folder: path parts of its name are dropped.
        "http://h/get|attachment; filename=\"../../etc/cron.d/job\"|-|job",
        "http://h/get|attachment; filename=C:\\Windows\\evil.dll ; x=1|-|evil.dll",
        "http://h/report.pdf|attachment; filename=\"..\"|-|report.pdf",
        "http://h/report.pdf|inline; filename=\"\"|-|report.pdf"})
    void downloadsAreNamed(String url, String disposition, String type, String expected) throws Exception {
        assertEquals(expected, PluginUtils.filenameForUrlContents(new URL(url), disposition, type));
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {"filewin:/tmp/a.docx|/tmp/a.docx", "file:/tmp/a b.txt|/tmp/a b.txt",
        "file:dir/name|dir/name", "file:C:/Docs/a.docx|C:/Docs/a.docx", "/plain/path|/plain/path",
        "size:/odd|size:/odd"})
    void fileMakerPathsBecomeFiles(String path, String expected) {
        assertEquals(new File(expected), PluginUtils.fileForFMPath(path));
    }

    /** On Windows the slash before a drive letter goes; "C:/Docs/a.docx" is C:\Docs\a.docx there. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {"filewin:/C:/Docs/a.docx|C:/Docs/a.docx", "/C:/Docs/a.docx|C:/Docs/a.docx",
        "file:C:/Docs/a.docx|C:/Docs/a.docx", "file:dir/a.docx|dir/a.docx", "filewin://server/share/a|//server/share/a"})
    void windowsDropsTheSlashBeforeADrive(String path, String expected) {
        assertEquals(expected, FileMakerPaths.pathForFMPath(path, true));
    }

    @Test
    void multiLineTextIsTheDocumentItself() throws Exception {
        InputStreamInfo info = PluginUtils.getInputStreamInfoForString("line ü\nline 2");
        assertEquals("param.txt", info.getName());
        assertEquals("text/plain", info.getContentType());
        assertEquals(14, info.getLength());
        assertEquals("line ü\nline 2", new String(info.getStream().readAllBytes(), StandardCharsets.UTF_8));
        assertNull(PluginUtils.getInputStreamInfoForString(""));
        // A Mac path names a volume; the text around the prefix decides nothing else.
        assertTrue(assertThrows(java.io.FileNotFoundException.class,
                () -> PluginUtils.getInputStreamInfoForString("filemac:/Nowhere HD/x.txt")).getMessage()
                .startsWith("/Volumes/Nowhere HD/x.txt"));
        assertEquals("Invalid data parameter supplied", assertThrows(IllegalArgumentException.class,
                () -> PluginUtils.getInputStreamInfoForString("filewin:")).getMessage());
    }

    /**
     * A file text names the file literally: "#" and "?" once opened another file ("a" for
     * "a#b.txt"), and a "%" outside an escape failed with a bare exception. "%20" still reads
     * as a space.
     */
    @Test
    void fileTextsNameTheirFileLiterally(@TempDir Path folder) throws Exception {
        Files.writeString(folder.resolve("a"), "wrong file");
        String[][] cases = {{"a#b.txt", "a#b.txt"}, {"a?b.txt", "a?b.txt"}, {"100% done.txt", "100% done.txt"},
            {"50%", "50%"}, {"%zz", "%zz"}, {"x y.txt", "x%20y.txt"}};
        for (String[] c : cases) {
            Files.writeString(folder.resolve(c[0]), "contents of " + c[0]);
            InputStreamInfo info = PluginUtils.getInputStreamInfoForString("file:" + folder.resolve(c[1]));
            try (var in = info.getStream()) {
                assertEquals("contents of " + c[0], new String(in.readAllBytes(), StandardCharsets.UTF_8), c[1]);
            }
        }
        assertThrows(java.io.FileNotFoundException.class, () -> PluginUtils.getInputStreamInfoForString("file:/%"));
    }

    @Test
    void referenceTextsWithBrokenSizesKeepNoSize() {
        for (String size : new String[] {"size:,", "size:,,", "size:x,1", "size:99999,1", "size: "}) {
            FileReference reference = new FileReference(size + "\rimage:pics/x.jpg");
            assertEquals(0, reference.getWidth(), size);
            assertEquals(0, reference.getHeight(), size);
            assertEquals("pics/x.jpg", reference.getGenericPath(), size);
        }
    }

    @Test
    void referenceTextsGiveSizeKindAndPaths() {
        assertTrue(FileReference.isValidReferenceString("imagewin:/C:/x.jpg"));
        assertFalse(FileReference.isValidReferenceString("size"));
        assertFalse(FileReference.isValidReferenceString("C:/x.jpg"));
        FileReference image = new FileReference("size:10,20\rimage:pics/x.jpg\rimagewin:/C:/pics/x.jpg");
        assertEquals(10, image.getWidth());
        assertEquals(20, image.getHeight());
        assertEquals(FileReference.TYPE_IMAGE, image.getType());
        assertEquals("pics/x.jpg", image.getGenericPath());
        assertEquals(List.of(QuadChar.FileData), image.getStreamTypes());
        assertEquals("/nowhere/my file.pdf", new FileReference("file:/nowhere/my%20file.pdf").getGenericPath());
        assertEquals("FileReference{width=10, height=20, genericPath='pics/x.jpg', macPath='null', "
                + "winPath='/C:/pics/x.jpg', type=1, file=null}", image.toString());
        assertEquals("com.kivro.plinth.types.FileReference.addDataStream method not implemented.",
                assertThrows(UnsupportedOperationException.class,
                        () -> image.addDataStream(new byte[1], QuadChar.FileData)).getMessage());
        assertEquals("referenceInfo must not be null.",
                assertThrows(IllegalArgumentException.class, () -> new FileReference(null)).getMessage());
        FileReference none = new FileReference("size:1,1");
        assertEquals(-1, none.getType());
        assertNull(none.getBestQuadChar());
    }

    @Test
    void forbiddenLocalAccessComparesNormalisedPaths() {
        String previous = System.getProperty(PluginUtils.PREVENT_LOCAL_FILE_ACCESS);
        System.setProperty(PluginUtils.PREVENT_LOCAL_FILE_ACCESS, "true");
        try {
            PluginUtils.checkWrite(new File("/tmp/out.docx"));
            PluginUtils.checkWrite(new File(System.getProperty("java.io.tmpdir"), "x/y.pdf"));
            PluginUtils.checkRead("https://example.invalid/x");
            for (String outside : new String[] {"/tmp/../etc/x", "/tmpx/y", "../../../../../../../../../../etc/x"}) {
                assertEquals(PluginUtils.SECURITY_MESSAGE,
                        assertThrows(SecurityException.class, () -> PluginUtils.checkWrite(new File(outside))).getMessage());
            }
            assertThrows(SecurityException.class, () -> PluginUtils.checkRead("/etc/passwd"));
            assertThrows(SecurityException.class, () -> PluginUtils.checkRead(new FileReference("file:/etc/passwd")));
        } finally {
            if (previous == null) {
                System.clearProperty(PluginUtils.PREVENT_LOCAL_FILE_ACCESS);
            } else {
                System.setProperty(PluginUtils.PREVENT_LOCAL_FILE_ACCESS, previous);
            }
        }
        PluginUtils.checkWrite(new File("/etc/x"));
    }

    @Test
    void streamTypesFollowNamesAndMimeTypes() {
        assertEquals(QuadChar.ImageEPS, QuadChar.forFilename("steps"));
        assertEquals(QuadChar.ImageJPEG, QuadChar.forFilename("PHOTO.JPEG"));
        assertEquals(QuadChar.FileData, QuadChar.forFilename("report.docx"));
        assertEquals(QuadChar.ImagePng, QuadChar.forMimeType("image/png"));
        assertEquals(QuadChar.FileData, QuadChar.forMimeType("text/plain"));
        assertNull(QuadChar.forMimeType("png"));
        assertTrue(QuadChar.ImagePng.isImage());
        assertFalse(new QuadChar("PNGf").isImage());
        assertFalse(QuadChar.ImagePDF.isImage());
        assertEquals("You tried to create a QuadChar with a string of length: 3",
                assertThrows(IllegalArgumentException.class, () -> new QuadChar("abc")).getMessage());
    }
}
