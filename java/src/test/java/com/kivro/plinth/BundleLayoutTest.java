package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.testing.LogCapture;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class BundleLayoutTest {
    @TempDir
    Path folder;

    private File archive(String name, String attribute, String value) throws IOException {
        Manifest manifest = new Manifest();
        manifest.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
        manifest.getMainAttributes().putValue(attribute, value);
        File file = folder.resolve(name).toFile();
        try (JarOutputStream out = new JarOutputStream(new FileOutputStream(file), manifest)) {
            out.finish();
        }
        return file;
    }

    @Test
    void pluginFileCarriesTheClassesUnlessASeparateArchiveFollowsASemicolon() throws IOException {
        File plugin = archive("Quillet.fmx", "pluginClassName", "com.example.InPlugin");
        File classes = archive("classes.jar", "pluginClassName", "com.example.Separate");

        BundleLayout alone = BundleLayout.resolve(plugin.getPath());
        assertEquals(plugin, alone.pluginJar);
        assertEquals("com.example.InPlugin", BundleLayout.pluginClassName(alone.pluginJar));

        BundleLayout split = BundleLayout.resolve(plugin.getPath() + ";" + classes.getPath());
        assertEquals(plugin, split.pluginFile);
        assertEquals(plugin, split.nativeLibrary);
        assertEquals("com.example.Separate", BundleLayout.pluginClassName(split.pluginJar));
    }

    @Test
    void semicolonsInFolderNamesAreNoArchiveSeparator() throws IOException {
        Files.createDirectories(folder.resolve("a;b"));
        File plugin = archive("a;b/Quillet.fmx", "pluginClassName", "com.example.InPlugin");
        File classes = archive("a;b/x;y.jar", "pluginClassName", "com.example.Separate");
        assertEquals(plugin, BundleLayout.resolve(plugin.getPath()).pluginJar);
        BundleLayout split = BundleLayout.resolve(plugin.getPath() + ";" + classes.getPath());
        assertEquals(plugin, split.pluginFile);
        assertEquals(classes, split.pluginJar);
    }

    @Test
    void mainClassServesWhenThereIsNoPluginClassName() throws IOException {
        File plugin = archive("Other.fmx", "Main-Class", "com.example.Main");
        assertEquals("com.example.Main", BundleLayout.pluginClassName(plugin));
    }

    @Test
    void unusablePathsFailWithMessagesThatQuoteThem() throws IOException {
        File library = Files.createFile(folder.resolve("plugin.dll")).toFile();
        IllegalArgumentException unknown = assertThrows(IllegalArgumentException.class,
                () -> BundleLayout.resolve(library.getPath()));
        assertEquals("Unknown bundlePath format '" + library.getPath() + "' -- should end in '.fmx' or 'Resources'.",
                unknown.getMessage());

        File missing = folder.resolve("missing.fmx").toFile();
        IllegalArgumentException absent = assertThrows(IllegalArgumentException.class,
                () -> BundleLayout.resolve(missing.getPath()));
        assertEquals("bundle path does not exist: " + missing.getAbsolutePath(), absent.getMessage());
    }

    @Test
    void aMissingPluginFileReachesTheHostUnloggedWhileAnUnknownFormatIsLogged() throws IOException {
        String logPath = folder.resolve("plugin.log").toString();
        try (LogCapture log = new LogCapture("com.kivro.plinth")) {
            File missing = folder.resolve("missing.fmx").toFile();
            IllegalArgumentException absent = assertThrows(IllegalArgumentException.class,
                    () -> PluginBridge.sharedInstance(missing.getPath(), "1.66", (short) 1, logPath));
            assertEquals("bundle path does not exist: " + missing.getAbsolutePath(), absent.getMessage());
            assertTrue(severe(log).stream().noneMatch(text -> text.contains("bundle path") || text.contains("failed")),
                    log.lines()::toString);

            File library = Files.createFile(folder.resolve("plugin.dll")).toFile();
            assertThrows(IllegalArgumentException.class,
                    () -> PluginBridge.sharedInstance(library.getPath(), "1.66", (short) 1, logPath));
            assertTrue(log.hasStart(Level.SEVERE, "Unknown bundlePath format"), log.lines()::toString);
            assertTrue(log.has(Level.SEVERE, "PluginBridge initialization failed"), log.lines()::toString);
        } finally {
            PluginBridge.clearSharedInstance();
        }
    }

    private static List<String> severe(LogCapture log) {
        return log.records().stream().filter(r -> r.getLevel() == Level.SEVERE).map(LogRecord::getMessage).toList();
    }
}
