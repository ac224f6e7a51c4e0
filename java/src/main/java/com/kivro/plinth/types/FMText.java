package com.kivro.plinth.types;

import com.kivro.plinth.codecs.LineBreaks;
import java.io.IOException;
import java.io.Reader;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * FileMaker styled text. A text made from a string only becomes a FileMaker object when
 * something needs one (styles, appending, the handle): plain text is written straight into
 * the result value, which saves a FileMaker object per call.
 */
public class FMText extends FMType {
    public static final long Size_End = -1;
    private static final Logger log = Logger.getLogger(FMText.class.getName());
    private static final int READ_BLOCK = 524288;

    private long cToken;
    private FMData fmData;
    private final String stringValue;
    /** Whether this text is the text of a FileMaker data value, rather than one made here. */
    private final boolean readFromData;

    public FMText(String text) {
        this.stringValue = text == null ? "" : text;
        this.readFromData = false;
    }

    /** With {@code convertLineBreaks} every line break becomes FileMaker's carriage return. */
    public FMText(String text, boolean convertLineBreaks) {
        this(convertLineBreaks ? LineBreaks.toFileMaker(text) : text);
    }

    /** Reads the whole reader, turning its line breaks into carriage returns; closes it. */
    public FMText(Reader reader) throws IOException {
        if (reader == null) {
            throw new IllegalArgumentException("You cannot supply a null reader");
        }
        this.stringValue = null;
        this.readFromData = false;
        log.fine("Started reading");
        try (reader) {
            cToken = _createEmptyText();
            LineBreaks breaks = new LineBreaks();
            char[] block = new char[READ_BLOCK];
            int read;
            while ((read = reader.read(block, 0, block.length)) >= 0) {
                int length = breaks.convert(block, 0, read);
                if (length > 0) {
                    _appendCharArray(cToken, block, 0, length);
                }
            }
        }
        log.fine("Finished reading");
    }

    FMText(long cToken, FMData fmData) {
        if (cToken == 0 && fmData != null) {
            // Without a text object every later read would reach FileMaker with a null text.
            throw new IllegalStateException("FileMaker gave no text for this value; it may be too large to retrieve");
        }
        this.cToken = cToken;
        this.fmData = fmData;
        this.stringValue = null;
        this.readFromData = fmData != null;
    }

    /**
     * The FileMaker text object, made now if this text has none yet. A string reaches FileMaker
     * only up to its first U+0000, so a text holding one is filled by length instead.
     */
    public long getCToken() {
        if (cToken == 0) {
            if (stringValue != null && stringValue.indexOf('\0') >= 0) {
                cToken = _createEmptyText();
                char[] units = stringValue.toCharArray();
                _appendCharArray(cToken, units, 0, units.length);
            } else {
                cToken = _createText(stringValue);
            }
        }
        return cToken;
    }

    public FMData getFmData() {
        return fmData;
    }

    @Override
    public void writeToData(FMData data) {
        if (cToken == 0 && stringValue != null && stringValue.indexOf('\0') < 0) {
            data.setStringData(stringValue);
        } else {
            _writeToData(getCToken(), data.getCToken());
        }
    }

    /**
     * A text made here is written into a data value of its own to be read; it is written
     * afresh on every reading, since appending may have changed it since the last one.
     */
    @Override
    public String getAsString() {
        if (readFromData) {
            return fmData.getStringData();
        }
        if (cToken == 0) {
            return stringValue;
        }
        if (fmData == null) {
            fmData = new FMData();
        }
        _writeToData(cToken, fmData.getCToken());
        return fmData.getStringData();
    }

    /** A text made from a string answers from the string: no FileMaker object just to count. */
    public long getTextLength() {
        if (cToken == 0 && stringValue != null) {
            return stringValue.length();
        }
        return _getTextLength(cToken);
    }

    public void readCharArray(long position, char[] buffer, int offset, int count) {
        if (cToken == 0 && stringValue != null) {
            stringValue.getChars((int) position, (int) position + count, buffer, offset);
            return;
        }
        _getCharArray(cToken, position, buffer, offset, count);
    }

    public void appendText(FMText other) {
        jni_appendText(getCToken(), other.getCToken());
    }

    public void setStyle(FMCharacterStyle style, long start, long length) {
        jni_setStyle(getCToken(), style.cToken, start, length);
    }

    public FMCharacterStyle getStyle(long position) {
        return new FMCharacterStyle(jni_getStyle(getCToken(), position));
    }

    public FMCharacterStyle getDefaultStyle() {
        return new FMCharacterStyle(jni_getDefaultStyle(getCToken()));
    }

    @Override
    public String toString() {
        if (fmData == null && cToken != 0) {
            return super.toString();
        }
        try {
            return getAsString();
        } catch (ThreadDeath death) {
            log.log(Level.SEVERE, "Received ThreadDeath: " + death);
            throw death;
        } catch (RuntimeException | Error e) {
            log.log(Level.SEVERE, "Could not convert to String", e);
            return super.toString();
        }
    }

    private native long _createText(String text);

    private native long _createEmptyText();

    private native void _appendCharArray(long cToken, char[] chars, int offset, int count);

    private native void _writeToData(long cToken, long dataToken);

    private native void jni_appendText(long cToken, long otherToken);

    private native void jni_setStyle(long cToken, long styleToken, long position, long length);

    private native long jni_getStyle(long cToken, long position);

    private native long jni_getDefaultStyle(long cToken);

    private native long _getTextLength(long cToken);

    private native void _getCharArray(long cToken, long position, char[] chars, int offset, int count);
}
