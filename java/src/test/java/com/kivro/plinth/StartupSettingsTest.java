package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import com.kivro.plinth.logging.HostedLogging;
import com.kivro.plinth.settings.FrameworkSettings;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.logging.ConsoleHandler;
import java.util.logging.Handler;
import java.util.logging.Logger;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class StartupSettingsTest {
    private static final String SETTING = "com.kivro.plinth.test.setting";

    @TempDir
    Path folder;

    @AfterEach
    void forget() {
        System.clearProperty(FrameworkSettings.LOADED_PROPERTY);
        System.clearProperty(SETTING);
        System.clearProperty(HostedLogging.CONFIGURED_PROPERTY);
    }

    @Test
    void frameworkPropertiesLoadOncePerVm() throws IOException {
        File file = folder.resolve("plinth.properties").toFile();
        System.clearProperty(FrameworkSettings.LOADED_PROPERTY);

        FrameworkSettings.load(file);
        assertEquals("true", System.getProperty(FrameworkSettings.LOADED_PROPERTY));

        Files.writeString(file.toPath(), SETTING + "=true\n");
        FrameworkSettings.load(file);
        assertNull(System.getProperty(SETTING), "a later call reads nothing, even once the file exists");

        System.clearProperty(FrameworkSettings.LOADED_PROPERTY);
        FrameworkSettings.load(file);
        assertEquals("true", System.getProperty(SETTING));
    }

    @Test
    void webPublishingEnginesGetNoConsoleOutput() {
        Logger root = Logger.getLogger("");
        Handler[] before = root.getHandlers();
        File absent = folder.resolve("absent.log").toFile();
        try {
            for (short applicationType : new short[] {1, 4, 8}) {
                ConsoleHandler console = new ConsoleHandler();
                root.addHandler(console);
                HostedLogging.init(absent, applicationType);
                boolean kept = List.of(root.getHandlers()).contains(console);
                assertEquals(applicationType == 1, kept, "application type " + applicationType);
                root.removeHandler(console);
            }
        } finally {
            for (Handler handler : root.getHandlers()) {
                root.removeHandler(handler);
            }
            for (Handler handler : before) {
                root.addHandler(handler);
            }
        }
    }

    @Test
    void oneFileHandlerPerVmAndNoneForAnUnwritableLog() throws IOException {
        // A "%" in the path is part of the name, not a pattern of the log handler.
        File log = Files.createFile(Files.createDirectories(folder.resolve("logs%t")).resolve("plugin.log")).toFile();
        System.clearProperty(HostedLogging.CONFIGURED_PROPERTY);

        assertNull(HostedLogging.init(folder.resolve("absent.log").toFile(), (short) 1));
        Handler handler = HostedLogging.init(log, (short) 1);
        try {
            assertNotNull(handler);
            assertEquals("true", System.getProperty(HostedLogging.CONFIGURED_PROPERTY));
            assertNull(HostedLogging.init(log, (short) 1), "a second plug-in shares the handler");

            Logger logger = Logger.getLogger("com.kivro.plinth.StartupSettingsTest");
            logger.config("written to the shared log");
            // Whatever builds a message, no secret and no whole document reaches the file.
            logger.log(java.util.logging.Level.WARNING, "Could not open {0}", "doc.docx; password=s3cret");
            logger.warning("Failed on " + "d".repeat(1_000_000));
            handler.flush();
            String text = Files.readString(log.toPath());
            assertEquals(true, text.contains("written to the shared log"), text);
            assertEquals(true, text.contains("Could not open doc.docx; password=***"), text);
            assertEquals(false, text.contains("s3cret"), text);
            assertEquals(true, text.contains("... (1000010 characters)"));
            assertEquals(true, text.length() < 10_000, "log of " + text.length() + " characters");
        } finally {
            Logger.getLogger("").removeHandler(handler);
            if (handler != null) {
                handler.close();
            }
        }
    }
}
