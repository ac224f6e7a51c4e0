package com.kivro.plinth.logging;

import com.kivro.plinth.settings.FrameworkSettings;
import java.io.File;
import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.channels.OverlappingFileLockException;
import java.nio.file.StandardOpenOption;
import java.util.logging.ConsoleHandler;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogManager;
import java.util.logging.Logger;
import java.util.regex.Pattern;

/**
 * Sets up the hosted log: one file handler per VM, shared by every plug-in of this framework
 * in the VM, and no console output under the web-publishing engines.
 */
public final class HostedLogging {
    public static final String CONFIGURED_PROPERTY = "com.kivro.logging.configured";
    private static final Logger log = Logger.getLogger(HostedLogging.class.getName());
    // The log manager keeps loggers only weakly; our level setting must not be collected.
    private static Logger frameworkRoot;

    private HostedLogging() {
    }

    /** Returns the file handler it added, or null when none was added. */
    public static Handler init(File logFile, short applicationType) {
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
            FrameworkSettings.load();
            BoundedLogHandler handler = new BoundedLogHandler(logFile, BoundedLogHandler.configuredLimit());
            handler.setLevel(Level.ALL);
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

    /** Writes out what the log handlers hold back (shutdown: FileMaker may end the process next). */
    public static void flush() {
        for (Handler handler : Logger.getLogger("").getHandlers()) {
            handler.flush();
        }
    }

    /** The given path, else a fresh temporary file, else a fixed file at the file-system root. */
    public static File chooseLogFile(String logpath) {
        return chooseLogFile(logpath, new File(System.getProperty("java.io.tmpdir")));
    }

    static File chooseLogFile(String logpath, File temporaryFolder) {
        if (logpath != null) {
            return new File(logpath);
        }
        try {
            removeEndedProcessLogs(temporaryFolder);
            return File.createTempFile("TwPluginLog", ".log", temporaryFolder);
        } catch (IOException | RuntimeException e) {
            File fallback = new File("/TwPluginLog.log");
            log.severe("Could not create a log file. logpath param is null. Will write to " + fallback);
            return fallback;
        }
    }

    private static final Pattern TEMPORARY_LOG = Pattern.compile("TwPluginLog\\d+\\.log(\\.lck|\\.1)?");

    /**
     * Each process without a log path writes a temporary log of its own. A process holds a
     * lock on its log's lock file while it runs, so a log whose lock file is not locked belongs
     * to a process that has ended: it goes, with its backup and lock file.
     */
    static void removeEndedProcessLogs(File temporaryFolder) {
        File[] files = temporaryFolder.listFiles((folder, name) -> TEMPORARY_LOG.matcher(name).matches());
        if (files == null) {
            return;
        }
        for (File file : files) {
            String name = file.getName();
            if (name.endsWith(".log") ? isUnused(file) : !new File(temporaryFolder, name.substring(0,
                    name.lastIndexOf('.'))).exists()) {
                file.delete();
                BoundedLogHandler.lockFile(file).delete();
                new File(file.getPath() + ".1").delete();
            }
        }
    }

    private static boolean isUnused(File log) {
        File lockFile = BoundedLogHandler.lockFile(log);
        if (!lockFile.exists()) {
            return true;
        }
        try (FileChannel channel = FileChannel.open(lockFile.toPath(), StandardOpenOption.WRITE)) {
            FileLock lock = channel.tryLock();
            if (lock == null) {
                return false;
            }
            lock.release();
            return true;
        } catch (OverlappingFileLockException e) {
            return false; // this VM's own log
        } catch (IOException | RuntimeException e) {
            return false;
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
