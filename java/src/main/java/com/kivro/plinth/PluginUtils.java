package com.kivro.plinth;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.util.Properties;
import java.util.logging.Logger;

/** Static helpers shared by the framework and plug-ins. */
public final class PluginUtils {
    static final String LOADED_PROPERTY = "com.kivro.plinth.loadedProperties";
    private static final File PROPERTIES_FILE = new File("/Library/Preferences/com.kivro.plinth.properties");
    private static final Logger log = Logger.getLogger(PluginUtils.class.getName());

    private PluginUtils() {
    }

    /** Loads the operators' framework settings into the system properties, once per VM. */
    public static void loadPlinthProperties() {
        loadPlinthProperties(PROPERTIES_FILE);
    }

    static synchronized void loadPlinthProperties(File file) {
        if ("true".equals(System.getProperty(LOADED_PROPERTY))) {
            return;
        }
        System.setProperty(LOADED_PROPERTY, "true");
        if (!file.isFile() || !file.canRead()) {
            return;
        }
        log.info("Loading custom properties from " + file);
        Properties properties = new Properties();
        InputStream in = null;
        try {
            in = new FileInputStream(file);
            properties.load(in);
        } catch (IOException e) {
            throw new UncheckedIOException("Could not read " + file, e);
        } finally {
            if (in != null) {
                try {
                    in.close();
                } catch (IOException e) {
                    e.printStackTrace();
                }
            }
        }
        for (String key : properties.stringPropertyNames()) {
            System.setProperty(key, properties.getProperty(key));
        }
    }
}
