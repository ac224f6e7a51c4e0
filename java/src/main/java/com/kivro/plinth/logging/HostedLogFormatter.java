package com.kivro.plinth.logging;

import java.time.Instant;
import java.time.ZoneId;
import java.time.ZonedDateTime;
import java.util.logging.LogManager;
import java.util.logging.LogRecord;
import java.util.logging.SimpleFormatter;

/**
 * The hosted log's two-line layout, the same as the platform's simple formatter gives by default
 * ("date time source", then "LEVEL: message"), with every message passed through {@link LogSafe}.
 * A line is written for every function call, so the date text is made once per second rather
 * than once per line. A layout configured for the simple formatter is honoured as it stands.
 */
public final class HostedLogFormatter extends SimpleFormatter {
    private static final String FORMAT_PROPERTY = "java.util.logging.SimpleFormatter.format";
    private static final String STAMP_FORMAT = "%1$tb %1$td, %1$tY %1$tl:%1$tM:%1$tS %1$Tp";

    private static final class Stamp {
        final long second;
        final String text;

        Stamp(long second, String text) {
            this.second = second;
            this.text = text;
        }
    }

    private final boolean configuredLayout = System.getProperty(FORMAT_PROPERTY) != null
            || LogManager.getLogManager().getProperty(FORMAT_PROPERTY) != null;
    private volatile Stamp stamp = new Stamp(Long.MIN_VALUE, "");

    @Override
    public String formatMessage(LogRecord record) {
        return LogSafe.message(super.formatMessage(record));
    }

    @Override
    public String format(LogRecord record) {
        if (configuredLayout || record.getThrown() != null) {
            return super.format(record);
        }
        String source = record.getSourceClassName();
        if (source == null) {
            source = record.getLoggerName();
        } else if (record.getSourceMethodName() != null) {
            source = source + " " + record.getSourceMethodName();
        }
        String separator = System.lineSeparator();
        return stampText(record.getInstant()) + ' ' + source + separator + record.getLevel().getLocalizedName()
                + ": " + formatMessage(record) + separator;
    }

    private String stampText(Instant instant) {
        Stamp current = stamp;
        long second = instant.getEpochSecond();
        if (current.second != second) {
            ZonedDateTime time = ZonedDateTime.ofInstant(Instant.ofEpochSecond(second), ZoneId.systemDefault());
            current = new Stamp(second, String.format(STAMP_FORMAT, time));
            stamp = current;
        }
        return current.text;
    }
}
