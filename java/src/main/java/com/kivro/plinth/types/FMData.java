package com.kivro.plinth.types;

/**
 * One FileMaker data value: a function argument, the result slot, or a value made here.
 * The wrapper never frees the value; values made here live until the host clears memory
 * after the outermost call.
 */
public class FMData {
    private static final java.util.logging.Logger log = java.util.logging.Logger.getLogger(FMData.class.getName());
    public static final int kDTInvalid = 0;
    public static final int kDTText = 1;
    public static final int kDTNumber = 2;
    public static final int kDTDate = 3;
    public static final int kDTTime = 4;
    public static final int kDTTimeStamp = 5;
    public static final int kDTBinary = 6;
    public static final int kDTBoolean = 7;

    /** Milliseconds from FileMaker's epoch (start of 31 December of year 0) to 1970, before zone. */
    static final long FILEMAKER_EPOCH_OFFSET_MS = 62135683200000L;

    private final long cDataToken;
    private final Thread mainThread;

    /** Wraps a value FileMaker owns; reads are allowed only on {@code owner}. */
    public FMData(long cDataToken, Thread owner) {
        this.cDataToken = cDataToken;
        this.mainThread = owner;
    }

    /** A new empty value; it belongs to no thread. */
    public FMData() {
        this.cDataToken = _createEmptyData();
        this.mainThread = null;
    }

    public long getCToken() {
        return cDataToken;
    }

    public long getLongData() {
        checkThread();
        return _getLongData(cDataToken);
    }

    public double getDoubleData() {
        checkThread();
        return _getDoubleData(cDataToken);
    }

    public String getStringData() {
        return getStringData(true);
    }

    public String getStringData(boolean check) {
        if (check) {
            checkThread();
        }
        return _getStringData(cDataToken);
    }

    /**
     * Stores text as given, every character kept; null stores empty text. A string reaches
     * FileMaker only up to its first U+0000, so a text holding one goes in as a text object
     * filled by length instead.
     */
    public void setStringData(String text) {
        if (text != null && text.indexOf('\0') >= 0) {
            new FMText(text).writeToData(this);
            return;
        }
        _setStringData(cDataToken, text == null ? "" : text);
    }

    /** The value as milliseconds since 1970, or 0 when it holds no date. */
    public long getDateTimeValue() {
        return millisFromFileMakerSeconds(fileMakerSeconds());
    }

    /**
     * FileMaker's own count of seconds since its epoch; 0 when the value holds no date. Unlike
     * the milliseconds, it tells no date apart from 1 January 1970 00:00:00 UTC.
     */
    public long fileMakerSeconds() {
        checkThread();
        return _getDateTimeValue(cDataToken);
    }

    /**
     * Stores a timestamp from the wall clock of the default time zone; milliseconds are dropped.
     * The date is counted in the proleptic Gregorian calendar, as FileMaker and the reading side
     * count it, whatever calendar the default locale would choose (a Buddhist year, a Julian
     * date before 1582).
     */
    public void setDateTimeValue(long millis) {
        java.time.LocalDateTime wall = java.time.LocalDateTime.ofInstant(java.time.Instant.ofEpochMilli(millis),
                java.time.ZoneId.systemDefault());
        _setDateValue(cDataToken, wall.getYear(), wall.getMonthValue(), wall.getDayOfMonth(), wall.getHour(),
                wall.getMinute(), wall.getSecond());
    }

    /** Stores a time of FileMaker's time type: seconds since midnight. */
    public void setTimeValue(long secondsSinceMidnight) {
        checkThread();
        _setTimeValue(cDataToken, secondsSinceMidnight);
    }

    public FMText getFMText() {
        checkThread();
        return new FMText(_getFMText(cDataToken), this);
    }

    public void setFMBinary(FMBinary binary) {
        _setFMBinary(cDataToken, binary.getCToken());
    }

    /** The container in this value: a stored file reference when its text says so, else the data. */
    public FMBinaryInterface getFMBinary() {
        String text = getStringData(false);
        boolean fine = log.isLoggable(java.util.logging.Level.FINE);
        if (FileReference.isValidReferenceString(text)) {
            if (fine) {
                log.fine("stringData " + text + " is a REFERENCE");
            }
            return new FileReference(text);
        }
        if (fine) {
            log.fine("stringData " + text + " is a STORED CONTAINER");
        }
        return new FMBinary(_getFMBinary(cDataToken), this);
    }

    /** A copy of the container in this value, listed for clearing after the call. */
    public long getFMBinaryToken() {
        return _getFMBinary(cDataToken);
    }

    /** Numbers as numbers, containers as containers; dates and times come as their text. */
    public FMType getFMType() {
        switch (getNativeType()) {
            case kDTInvalid:
                throw new IllegalStateException("Invalid data type");
            case kDTNumber:
                return new FMNumber(getDoubleData());
            case kDTBinary:
                FMBinaryInterface binary = getFMBinary();
                return binary instanceof FMType ? (FMType) binary : new FMText(binary.asString());
            default:
                return getFMText();
        }
    }

    public boolean isEmpty() {
        return _isEmpty(cDataToken);
    }

    public int getNativeType() {
        checkThread();
        return _getNativeType(cDataToken);
    }

    public Thread getMainThread() {
        return mainThread;
    }

    /** FileMaker counts local wall-clock seconds from its epoch; Java counts UTC milliseconds. */
    public static long millisFromFileMakerSeconds(long seconds) {
        if (seconds == 0) {
            return 0;
        }
        long local = seconds * 1000 - FILEMAKER_EPOCH_OFFSET_MS;
        return local - java.util.TimeZone.getDefault().getOffset(local);
    }

    /** FileMaker values may only be touched on the thread whose call delivered them. */
    protected final void checkThread() {
        Thread current = Thread.currentThread();
        if (mainThread != null && mainThread != current) {
            throw new IllegalStateException("FileMaker called plugin on thread: " + mainThread
                    + "; but plugin is trying to call back to FileMaker on a different thread: " + current
                    + ". This is not allowed.");
        }
    }

    @Override
    public String toString() {
        return "FMData{cDataToken=" + cDataToken + "}";
    }

    private native long _createEmptyData();

    private native int _getNativeType(long cDataToken);

    private native boolean _isEmpty(long cDataToken);

    private native void _setStringData(long cDataToken, String text);

    private native String _getStringData(long cDataToken);

    private native long _getLongData(long cDataToken);

    private native double _getDoubleData(long cDataToken);

    private native void _setDateValue(long cDataToken, int year, int month, int day, int hour, int minute, int second);

    private native long _getDateTimeValue(long cDataToken);

    private native void _setTimeValue(long cDataToken, long secondsSinceMidnight);

    private native long _getDateValue(long cDataToken);

    private native long _getFMText(long cDataToken);

    private native long _getFMBinary(long cDataToken);

    private native void _setFMBinary(long cDataToken, long binaryToken);
}
