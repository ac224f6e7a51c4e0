package com.kivro.plinth;

import java.io.File;
import java.io.IOException;
import java.util.Locale;
import java.util.jar.Attributes;
import java.util.jar.JarFile;
import java.util.jar.Manifest;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Where the pieces of the plug-in are: the plug-in file (also the native library the
 * natives live in) and the archive holding the classes, by default the plug-in file itself.
 * The host may name a separate archive after a ";".
 */
final class BundleLayout {
    private static final Logger log = Logger.getLogger(BundleLayout.class.getName());

    final File pluginFile;
    final File pluginJar;
    final File nativeLibrary;

    private BundleLayout(File pluginFile, File pluginJar) {
        this.pluginFile = pluginFile;
        this.pluginJar = pluginJar;
        this.nativeLibrary = pluginFile;
    }

    static BundleLayout resolve(String bundlePath) {
        File plugin = existingPluginFile(bundlePath);
        int separator = archiveSeparator(bundlePath);
        String archivePath = separator > 0 ? bundlePath.substring(separator + 1) : bundlePath;
        String name = plugin.getName().toLowerCase(Locale.ROOT);
        if (plugin.isFile() && (name.endsWith(".fmx") || name.endsWith(".fmx64"))) {
            return new BundleLayout(plugin, new File(archivePath));
        }
        String message = "Unknown bundlePath format '" + bundlePath + "' -- should end in '.fmx' or 'Resources'.";
        log.severe(message);
        throw new IllegalArgumentException(message);
    }

    /** The plug-in file: the part before the archive's ";", or the whole path. Fails when it does not exist. */
    static File existingPluginFile(String bundlePath) {
        if (bundlePath == null) {
            throw new IllegalArgumentException("bundle path does not exist: null");
        }
        int separator = archiveSeparator(bundlePath);
        File plugin = new File(separator > 0 ? bundlePath.substring(0, separator) : bundlePath);
        if (!plugin.exists()) {
            throw new IllegalArgumentException("bundle path does not exist: " + plugin.getAbsolutePath());
        }
        return plugin;
    }

    /**
     * Where the archive's path starts, or -1. A folder may have ";" in its name, so a path
     * that exists as a whole is never split, and otherwise the split is at the first ";"
     * whose front part is an existing file; failing both, at the first ";".
     */
    private static int archiveSeparator(String bundlePath) {
        if (new File(bundlePath).exists()) {
            return -1;
        }
        for (int at = bundlePath.indexOf(';', 1); at > 0; at = bundlePath.indexOf(';', at + 1)) {
            if (new File(bundlePath.substring(0, at)).isFile()) {
                return at;
            }
        }
        return bundlePath.indexOf(';');
    }

    /** The plug-in class the archive's manifest names; "main-class" serves when it has none. */
    static String pluginClassName(File archive) {
        log.fine("Reading Manifest file to determine plugin className");
        try (JarFile jar = new JarFile(archive, true)) {
            Manifest manifest = jar.getManifest();
            Attributes attributes = manifest == null ? new Attributes() : manifest.getMainAttributes();
            String className = attributes.getValue("pluginClassName");
            if (className == null) {
                className = attributes.getValue(Attributes.Name.MAIN_CLASS);
            }
            if (className == null) {
                throw new IllegalStateException("The manifest of " + archive + " names no pluginClassName");
            }
            return className.trim();
        } catch (IOException e) {
            String message = "Unable to parse manifest data from " + archive;
            log.log(Level.SEVERE, message, e);
            throw new IllegalStateException(message, e);
        }
    }
}
