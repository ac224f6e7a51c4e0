package com.kivro.plinth.settings;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.util.Properties;
import java.util.logging.Logger;

/**
 * The framework's settings: system properties, which an operator may also write into a
 * properties file that is loaded into them once per VM.
 */
public final class FrameworkSettings {
    public static final String LOADED_PROPERTY = "com.kivro.plinth.loadedProperties";
    private static final File PROPERTIES_FILE = new File("/Library/Preferences/com.kivro.plinth.properties");
    private static final Logger log = Logger.getLogger(FrameworkSettings.class.getName());

    private FrameworkSettings() {
    }

    /** Loads the operators' settings file into the system properties, once per VM. */
    public static void load() {
        load(PROPERTIES_FILE);
    }

    public static synchronized void load(File file) {
        if ("true".equals(System.getProperty(LOADED_PROPERTY))) {
            return;
        }
        System.setProperty(LOADED_PROPERTY, "true");
        if (!file.isFile() || !file.canRead()) {
            return;
        }
        log.info("Loading custom properties from " + file);
        Properties properties = new Properties();
        try (InputStream in = new FileInputStream(file)) {
            properties.load(in);
        } catch (IOException e) {
            throw new UncheckedIOException("Could not read " + file, e);
        }
        for (String key : properties.stringPropertyNames()) {
            System.setProperty(key, properties.getProperty(key));
        }
    }

    /** A positive number of milliseconds from a setting, else the default (0 would mean forever). */
    public static int positiveMillis(String property, int defaultMillis) {
        return (int) Math.min(Integer.MAX_VALUE, positive(property, defaultMillis));
    }

    /** A positive whole number from a setting, else the default. */
    public static long positive(String property, long defaultValue) {
        String value = System.getProperty(property);
        if (value != null) {
            try {
                long number = Long.parseLong(value.trim());
                if (number > 0) {
                    return number;
                }
            } catch (NumberFormatException e) {
                // falls through to the default, with a warning below
            }
            log.warning("Ignoring " + property + "=" + value + ", using " + defaultValue);
        }
        return defaultValue;
    }
}
