package com.kivro.plinth.logging;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import java.io.File;
import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.SimpleFormatter;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class HostedLogBoundsTest {
    @TempDir
    Path folder;

    @Test
    void pastItsLimitTheLogMovesToOneBackupAndStartsAgainSayingSo() throws IOException {
        File log = folder.resolve("TwPlugins_FMPro.log").toFile();
        BoundedLogHandler handler = new BoundedLogHandler(log, 4000);
        handler.setFormatter(new java.util.logging.SimpleFormatter());
        try {
            for (int i = 0; i < 2000; i++) {
                handler.publish(new LogRecord(Level.CONFIG, "=== Executing plugin function number " + i));
            }
        } finally {
            handler.close();
        }
        assertTrue(log.length() <= 4000 + 300, "log size " + log.length());
        File backup = new File(log.getPath() + ".1");
        assertTrue(backup.isFile());
        assertTrue(backup.length() <= 4000 + 300, "backup size " + backup.length());
        List<String> lines = Files.readAllLines(log.toPath());
        assertTrue(lines.get(1).endsWith("The log reached its limit of 4000 bytes; earlier lines are in " + backup),
                lines.get(1));
        assertTrue(lines.get(lines.size() - 1).endsWith("number 1999"), "nothing after the move is lost");
        assertEquals(2, folder.toFile().list().length, "one backup only");
    }

    @Test
    void linesBelowInfoAreHeldBackAndReachTheFileInOrderBeforeAnyInfoLine() throws Exception {
        File log = folder.resolve("TwPlugins_FMPro.log").toFile();
        // A delay no test run reaches: what is held back is written by an info line or by closing.
        BoundedLogHandler handler = new BoundedLogHandler(log, 1 << 20, TimeUnit.HOURS.toMillis(1));
        try {
            handler.publish(new LogRecord(Level.CONFIG, "=== Executing plugin function first"));
            handler.publish(new LogRecord(Level.FINE, "detail"));
            assertEquals(0, log.length(), "held back, no write per line");
            handler.publish(new LogRecord(Level.WARNING, "trouble"));
            assertEquals(List.of("CONFIG: === Executing plugin function first", "FINE: detail", "WARNING: trouble"),
                    messages(log), "an info or worse line is written at once, after those before it");
            handler.publish(new LogRecord(Level.CONFIG, "last words"));
        } finally {
            handler.close();
        }
        assertEquals("CONFIG: last words", messages(log).get(3), "closing writes what was held back");
    }

    @Test
    void linesBelowInfoReachTheFileByThemselvesAfterTheDelay() throws Exception {
        File log = folder.resolve("TwPlugins_FMPro.log").toFile();
        BoundedLogHandler handler = new BoundedLogHandler(log, 1 << 20);
        try {
            handler.publish(new LogRecord(Level.CONFIG, "=== Executing plugin function later"));
            // Waits for the writer thread's write, not for a time: the cap only ends a failing run.
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
            while (messages(log).isEmpty() && System.nanoTime() < deadline) {
                Thread.sleep(10);
            }
            assertEquals(List.of("CONFIG: === Executing plugin function later"), messages(log),
                    "written by the writer thread without a later line or closing");
        } finally {
            handler.close();
        }
    }

    @Test
    void theLayoutIsThePlatformsTwoLineFormatWithMessagesMadeSafe() {
        SimpleFormatter platform = new SimpleFormatter();
        HostedLogFormatter hosted = new HostedLogFormatter();
        LogRecord withSource = new LogRecord(Level.CONFIG, "=== Executing plugin function {0} ===");
        withSource.setParameters(new Object[] {"QuilletVersion"});
        withSource.setSourceClassName("com.kivro.plinth.PluginBridge");
        withSource.setSourceMethodName("runFunction");
        LogRecord withoutSource = new LogRecord(Level.INFO, "plain");
        withoutSource.setLoggerName("com.kivro.x");
        withoutSource.setSourceClassName(null);
        LogRecord thrown = new LogRecord(Level.SEVERE, "failed");
        thrown.setThrown(new IllegalStateException("why"));
        for (LogRecord record : List.of(withSource, withoutSource, thrown)) {
            assertEquals(platform.format(record), hosted.format(record));
        }
        LogRecord secret = new LogRecord(Level.CONFIG, "options password=hunter2");
        secret.setSourceClassName("a.B");
        assertTrue(hosted.format(secret).endsWith("CONFIG: options password=***" + System.lineSeparator()),
                hosted.format(secret));
    }

    /** The message lines of a log in the two-line layout. */
    private static List<String> messages(File log) throws IOException {
        return Files.readAllLines(log.toPath()).stream().filter(line -> line.matches("[A-Z]+: .*"))
                .collect(Collectors.toList());
    }

    @Test
    void theLimitComesFromTheSettingsWithADefault() {
        try {
            System.setProperty(BoundedLogHandler.LIMIT_PROPERTY, "12345");
            assertEquals(12345, BoundedLogHandler.configuredLimit());
            System.setProperty(BoundedLogHandler.LIMIT_PROPERTY, "-1");
            assertEquals(BoundedLogHandler.DEFAULT_LIMIT_BYTES, BoundedLogHandler.configuredLimit());
        } finally {
            System.clearProperty(BoundedLogHandler.LIMIT_PROPERTY);
        }
    }

    @Test
    void temporaryLogsOfEndedProcessesAreRemovedAndLiveOnesKept() throws IOException {
        for (String name : List.of("TwPluginLog11.log", "TwPluginLog11.log.lck", "TwPluginLog11.log.1",
                "TwPluginLog12.log.lck", "TwPluginLog13.log", "TwPluginLog13.log.lck", "TwPluginLog14.log",
                "TwPluginLogX.log", "other.log")) {
            Files.writeString(folder.resolve(name), "x");
        }
        // A running process holds a lock on its log's lock file; this VM's own lock stands in for it.
        try (FileChannel channel = FileChannel.open(folder.resolve("TwPluginLog13.log.lck"), StandardOpenOption.WRITE);
                FileLock held = channel.lock()) {
            File chosen = HostedLogging.chooseLogFile(null, folder.toFile());
            assertTrue(chosen.getName().matches("TwPluginLog\\d+\\.log"), chosen.getName());
            List<String> left = Arrays.stream(folder.toFile().list()).sorted().collect(Collectors.toList());
            assertEquals(List.of(chosen.getName(), "TwPluginLog13.log", "TwPluginLog13.log.lck", "TwPluginLogX.log",
                    "other.log").stream().sorted().collect(Collectors.toList()), left);
        }
    }

    @Test
    void aLogInUseIsNotRemovedByAnotherPluginOfTheSameVm() throws IOException {
        File log = folder.resolve("TwPluginLog21.log").toFile();
        BoundedLogHandler handler = new BoundedLogHandler(log, 4000);
        try {
            HostedLogging.removeEndedProcessLogs(folder.toFile());
            assertTrue(log.isFile());
        } finally {
            handler.close();
        }
        HostedLogging.removeEndedProcessLogs(folder.toFile());
        assertFalse(log.exists(), "closed, it belongs to nobody");
    }

    /** Whether another process can take an exclusive lock on the file (python's fcntl, as the VM locks). */
    private static boolean lockableByAnotherProcess(File file) throws Exception {
        Process python = new ProcessBuilder("python3", "-c",
                "import fcntl, sys\nf = open(sys.argv[1], 'r+')\n"
                        + "try:\n    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\nexcept OSError:\n    sys.exit(1)",
                file.getPath()).inheritIO().start();
        return python.waitFor() == 0;
    }

    @Test
    void theLogTheHostAppendsToIsNeverLockedOnlyItsLockFile() throws Exception {
        File log = folder.resolve("TwPlugins_FMPro.log").toFile();
        BoundedLogHandler handler = new BoundedLogHandler(log, 1 << 20);
        File lockFile = new File(log.getPath() + ".lck");
        try {
            handler.publish(new LogRecord(Level.INFO, "hosted line"));
            assertTrue(lockableByAnotherProcess(log), "Windows would refuse the host's lines to a locked log");
            assertFalse(lockableByAnotherProcess(lockFile), "the lock file says the log is in use");
        } finally {
            handler.close();
        }
        assertFalse(lockFile.exists(), "closed, the lock file goes");
        assertEquals(List.of("INFO: hosted line"), messages(log));
    }
}
