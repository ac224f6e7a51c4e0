package com.kivro.plinth;

import java.io.File;
import java.io.IOException;
import java.util.logging.ConsoleHandler;
import java.util.logging.FileHandler;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogManager;
import java.util.logging.Logger;
import java.util.logging.SimpleFormatter;

/**
 * Sets up the hosted log: one file handler per VM, shared by every plug-in of this framework
 * in the VM, and no console output under the web-publishing engines.
 */
final class HostedLogging {
    static final String CONFIGURED_PROPERTY = "com.kivro.logging.configured";
    private static final Logger log = Logger.getLogger(HostedLogging.class.getName());
    // The log manager keeps loggers only weakly; our level setting must not be collected.
    private static Logger frameworkRoot;

    private HostedLogging() {
    }

    /** Returns the file handler it added, or null when none was added. */
    static Handler init(File logFile, short applicationType) {
        try {
            if (LogManager.getLogManager().getLogger("com.kivro") == null) {
                frameworkRoot = Logger.getLogger("com.kivro");
                frameworkRoot.setLevel(Level.CONFIG);
            }
            if (isWebPublishing(applicationType)) {
                removeConsoleHandlers();
            }
            if (!logFile.canWrite()) {
                log.severe("Cannot write to provided log path: " + logFile);
                return null;
            }
            if ("true".equals(System.getProperty(CONFIGURED_PROPERTY))) {
                log.config("Logging is already configured; using the shared log handler");
                return null;
            }
            // The handler reads its name as a pattern ("%t", "%h", ...); the path is meant literally.
            FileHandler handler = new FileHandler(logFile.getPath().replace("%", "%%"), true);
            handler.setLevel(Level.ALL);
            handler.setFormatter(new SimpleFormatter());
            Logger.getLogger("").addHandler(handler);
            log.config("Will write normal log file to " + logFile);
            System.setProperty(CONFIGURED_PROPERTY, "true");
            return handler;
        } catch (ThreadDeath death) {
            throw death;
        } catch (IOException | RuntimeException | Error e) {
            log.log(Level.SEVERE, "Couldn't create plinth log file.", e);
            return null;
        }
    }

    /** The given path, else a fresh temporary file, else a fixed file at the file-system root. */
    static File chooseLogFile(String logpath) {
        if (logpath != null) {
            return new File(logpath);
        }
        try {
            return File.createTempFile("TwPluginLog", ".log");
        } catch (IOException | RuntimeException e) {
            File fallback = new File("/TwPluginLog.log");
            log.severe("Could not create a log file. logpath param is null. Will write to " + fallback);
            return fallback;
        }
    }

    static boolean isWebPublishing(short applicationType) {
        return applicationType == 4 || applicationType == 8;
    }

    private static void removeConsoleHandlers() {
        for (Logger logger = Logger.getLogger(""); logger != null; logger = logger.getParent()) {
            for (Handler handler : logger.getHandlers()) {
                if (handler instanceof ConsoleHandler) {
                    logger.removeHandler(handler);
                }
            }
        }
    }
}
