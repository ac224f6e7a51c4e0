package com.kivro.quillet.workbook;

import java.math.BigDecimal;
import java.math.RoundingMode;
import java.time.Duration;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.ZoneId;
import java.time.temporal.ChronoUnit;
import java.util.Date;

/**
 * Dates as a workbook stores them: days from an epoch day, with the time of day as the fraction
 * of a day, counted in the host's local calendar. The 1900 system counts from 30 December 1899
 * (right for every date from 1 March 1900 on), the 1904 system from 1 January 1904.
 */
public final class SerialDates {
    static final LocalDate EPOCH_1900 = LocalDate.of(1899, 12, 30);
    static final LocalDate EPOCH_1904 = LocalDate.of(1904, 1, 1);
    private static final BigDecimal MILLIS_PER_DAY = BigDecimal.valueOf(86_400_000L);
    /** Day counts a calendar can hold with room to spare; the last day a spreadsheet shows is 2958465. */
    private static final BigDecimal MAX_DAYS = BigDecimal.valueOf(100_000_000L);

    private final LocalDate epoch;
    private final ZoneId zone;

    public SerialDates(boolean date1904, ZoneId zone) {
        this.epoch = date1904 ? EPOCH_1904 : EPOCH_1900;
        this.zone = zone;
    }

    /**
     * The moment a stored serial number stands for, or null when it is none. The whole days
     * (truncated toward zero) go from the epoch at midnight; the fraction, when the text has a
     * full stop, is taken to the nearest millisecond and the result to the nearest second.
     */
    public Date read(String stored) {
        BigDecimal serial = NumberText.parse(stored);
        if (serial == null || serial.abs().compareTo(MAX_DAYS) > 0) {
            return null;
        }
        BigDecimal whole = serial.setScale(0, RoundingMode.DOWN);
        LocalDateTime time = epoch.atStartOfDay().plusDays(whole.longValueExact());
        if (stored.indexOf('.') >= 0) {
            long millis = serial.subtract(whole).multiply(MILLIS_PER_DAY).setScale(0, RoundingMode.HALF_UP)
                    .longValueExact();
            time = time.plusSeconds(Math.round(millis / 1000.0));
        }
        return Date.from(time.atZone(zone).toInstant());
    }

    /**
     * The time of day of a stored serial number, whatever its day, to the nearest second; null
     * when the text is no number. A serial of a whole day (1.0) is midnight.
     */
    public static Duration timeOfDay(String stored) {
        BigDecimal serial = NumberText.parse(stored);
        if (serial == null || serial.abs().compareTo(MAX_DAYS) > 0) {
            return null;
        }
        BigDecimal fraction = serial.subtract(serial.setScale(0, RoundingMode.FLOOR));
        long millis = fraction.multiply(MILLIS_PER_DAY).setScale(0, RoundingMode.HALF_UP).longValueExact();
        return Duration.ofSeconds(Math.round(millis / 1000.0) % 86_400L);
    }

    /** Only the day of what {@link #read} gives: midnight of that day. */
    public Date readDay(String stored) {
        BigDecimal serial = NumberText.parse(stored);
        if (serial == null || serial.abs().compareTo(MAX_DAYS) > 0) {
            return null;
        }
        long days = serial.setScale(0, RoundingMode.DOWN).longValueExact();
        return Date.from(epoch.plusDays(days).atStartOfDay(zone).toInstant());
    }

    /** A date: the whole number of days from the epoch day, with no fraction. */
    public String date(LocalDate day) {
        return Long.toString(ChronoUnit.DAYS.between(epoch, day));
    }

    /** A time of day: 0 days and the fraction. */
    public String time(LocalTime timeOfDay) {
        return stamp(0, timeOfDay);
    }

    /** A date and time: the day count, a full stop and the digits of the fraction of a day. */
    public String timestamp(LocalDateTime dateTime) {
        return stamp(ChronoUnit.DAYS.between(epoch, dateTime.toLocalDate()), dateTime.toLocalTime());
    }

    private static String stamp(long days, LocalTime timeOfDay) {
        long millisOfDay = timeOfDay.toNanoOfDay() / 1_000_000L;
        String fraction = NumberText.shortest(millisOfDay / 86_400_000.0);
        String digits = fraction.equals("0") ? "0" : fraction.substring(fraction.indexOf('.') + 1);
        if (days >= 0) {
            return days + "." + digits;
        }
        // Reading counts a serial's fraction from its whole part toward zero, so a moment before
        // the epoch is the day count plus the fraction, not the two texts side by side.
        return new BigDecimal(days).add(new BigDecimal("0." + digits)).toPlainString();
    }

    public LocalDate epoch() {
        return epoch;
    }

    public ZoneId zone() {
        return zone;
    }
}
