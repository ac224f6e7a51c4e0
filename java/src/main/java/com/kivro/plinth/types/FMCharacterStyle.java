package com.kivro.plinth.types;

import java.util.Locale;
import java.util.Map;
import java.util.logging.Logger;

/** A FileMaker character style: font, size, face and colour of a run of text. */
public class FMCharacterStyle {
    public static final int Face_Plain = 0;
    public static final int Face_Strikethrough = 1;
    public static final int Face_SmallCaps = 2;
    public static final int Face_Superscript = 4;
    public static final int Face_Subscript = 8;
    public static final int Face_Uppercase = 16;
    public static final int Face_Lowercase = 32;
    public static final int Face_Titlecase = 48;
    public static final int Face_WordUnderline = 64;
    public static final int Face_DoubleUnderline = 128;
    public static final int Face_Bold = 256;
    public static final int Face_Italic = 512;
    public static final int Face_Underline = 1024;
    public static final int Face_Outline = 2048;
    public static final int Face_Shadow = 4096;
    public static final int Face_Condense = 8192;
    public static final int Face_Extend = 16384;
    public static final int Face_AllStyles = 32767;

    private static final Logger log = Logger.getLogger(FMCharacterStyle.class.getName());
    private static final Map<String, Integer> FACE_NAMES = Map.ofEntries(
            Map.entry("plain", Face_Plain), Map.entry("strikethrough", Face_Strikethrough),
            Map.entry("smallcaps", Face_SmallCaps), Map.entry("superscript", Face_Superscript),
            Map.entry("subscript", Face_Subscript), Map.entry("uppercase", Face_Uppercase),
            Map.entry("lowercase", Face_Lowercase), Map.entry("titlecase", Face_Titlecase),
            Map.entry("wordunderline", Face_WordUnderline), Map.entry("doubleunderline", Face_DoubleUnderline),
            Map.entry("bold", Face_Bold), Map.entry("italic", Face_Italic), Map.entry("underline", Face_Underline),
            Map.entry("outline", Face_Outline), Map.entry("shadow", Face_Shadow), Map.entry("highlight", Face_Shadow),
            Map.entry("condense", Face_Condense), Map.entry("extend", Face_Extend));

    final long cToken;
    private int face;
    private int fontID;
    private int fontSize;
    private int red;
    private int green;
    private int blue;
    private int alpha;

    public FMCharacterStyle() {
        this.cToken = _createCharacterStyle();
    }

    public FMCharacterStyle(int fontID, int face, int fontSize) {
        this();
        setFontID(fontID);
        setFace(face);
        setFontSize(fontSize);
    }

    public FMCharacterStyle(long cToken) {
        this.cToken = cToken;
    }

    /**
     * The face named by a text such as "bold+italic": names and decimal numbers are added,
     * so naming a face twice adds it twice. Unknown parts are logged and skipped.
     */
    public static int faceValue(String faces) {
        int sum = 0;
        if (faces == null) {
            return sum;
        }
        for (String part : faces.split("[+ ]+")) {
            if (part.isEmpty()) {
                continue;
            }
            Integer named = FACE_NAMES.get(part.toLowerCase(Locale.ROOT));
            if (named != null) {
                sum += named;
                continue;
            }
            try {
                sum += Integer.parseInt(part);
            } catch (NumberFormatException e) {
                log.warning("Invalid style: " + part);
            }
        }
        return sum;
    }

    public void setFaces(String faces) {
        setFace(faceValue(faces));
    }

    public void setFace(int face) {
        this.face = face;
        jni_setface(cToken, face);
    }

    public void setFontID(int fontID) {
        this.fontID = fontID;
        jni_setFontID(cToken, fontID);
    }

    public void setFontSize(int fontSize) {
        this.fontSize = fontSize;
        jni_setFontSize(cToken, fontSize);
    }

    public void setSize(int size) {
        setFontSize(size);
    }

    public void setColor(int red, int green, int blue, int alpha) {
        this.red = red;
        this.green = green;
        this.blue = blue;
        this.alpha = alpha;
        jni_setColor(cToken, red, green, blue, alpha);
    }

    public int getFace() {
        return jni_getFace(cToken);
    }

    public int getFontID() {
        return jni_getFontID(cToken);
    }

    public int getFontSize() {
        return jni_getFontSize(cToken);
    }

    @Override
    public String toString() {
        return "FMCharacterStyle{face=" + face + ", fontID=" + fontID + ", fontSize=" + fontSize + ", red=" + red
                + ", green=" + green + ", blue=" + blue + ", alpha=" + alpha + ", cToken=" + cToken + "}";
    }

    private native long _createCharacterStyle();

    private native void jni_setface(long cToken, int face);

    private native void jni_setFontID(long cToken, int fontID);

    private native void jni_setFontSize(long cToken, int fontSize);

    private native void jni_setColor(long cToken, int red, int green, int blue, int alpha);

    private native int jni_getFace(long cToken);

    private native int jni_getFontID(long cToken);

    private native int jni_getFontSize(long cToken);
}
