package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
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
}
