package com.kivro.plinth.types;

import java.util.Locale;

/**
 * A four-character code: the plug-in id FileMaker knows us by, and the type of a container
 * stream. The constants are FileMaker's container stream types.
 */
public final class QuadChar {
    private static final String UNKNOWN_MIME_TYPE = "application/unknown";

    public static final QuadChar FileName = new QuadChar('F', 'N', 'A', 'M');
    public static final QuadChar ImageJPEG = new QuadChar('J', 'P', 'E', 'G', "image/jpg");
    public static final QuadChar ImageTIFF = new QuadChar('T', 'I', 'F', 'F');
    public static final QuadChar ImageGIF = new QuadChar('G', 'I', 'F', 'f', "image/gif");
    public static final QuadChar ImagePng = new QuadChar('P', 'N', 'G', 'f', "image/png");
    public static final QuadChar ImageEPS = new QuadChar('E', 'P', 'S', ' ', "image/eps");
    public static final QuadChar ImagePICT = new QuadChar('P', 'I', 'C', 'T', "image/pict");
    public static final QuadChar ImageMETA = new QuadChar('M', 'E', 'T', 'A', "image/meta");
    public static final QuadChar ImageBMP = new QuadChar('B', 'M', 'P', ' ', "image/bmp");
    public static final QuadChar ImagePDF = new QuadChar('P', 'D', 'F', ' ', "application/pdf");
    public static final QuadChar ImageSize = new QuadChar('S', 'I', 'Z', 'E');
    public static final QuadChar FileData = new QuadChar('F', 'I', 'L', 'E');
    public static final QuadChar ResourceFork = new QuadChar('F', 'O', 'R', 'K');
    public static final QuadChar Sound = new QuadChar('s', 'n', 'd', ' ');

    private final String typeString;
    private final String mimeType;

    public QuadChar(String typeString) {
        if (typeString == null || typeString.length() != 4) {
            throw new IllegalArgumentException("You tried to create a QuadChar with a string of length: "
                    + (typeString == null ? 0 : typeString.length()));
        }
        this.typeString = typeString;
        this.mimeType = null;
    }

    public QuadChar(char c1, char c2, char c3, char c4) {
        this(c1, c2, c3, c4, UNKNOWN_MIME_TYPE);
    }

    public QuadChar(char c1, char c2, char c3, char c4, String mimeType) {
        this.typeString = new String(new char[] {c1, c2, c3, c4});
        this.mimeType = mimeType;
    }

    /** Image kinds FileMaker can show; the constants themselves, not equal codes from a string. */
    public boolean isImage() {
        return this == ImageJPEG || this == ImageGIF || this == ImagePng || this == ImagePICT || this == ImageBMP;
    }

    public String getMimeType() {
        return mimeType;
    }

    /** Only the ending counts, so "steps" is EPS: names without a dot still get a type. */
    public static QuadChar forFilename(String filename) {
        if (filename == null) {
            throw new IllegalArgumentException("filename must not be null.");
        }
        String name = filename.toLowerCase(Locale.ROOT);
        if (name.endsWith("jpg") || name.endsWith("jpeg")) {
            return ImageJPEG;
        } else if (name.endsWith("gif")) {
            return ImageGIF;
        } else if (name.endsWith("pdf")) {
            return ImagePDF;
        } else if (name.endsWith("png")) {
            return ImagePng;
        } else if (name.endsWith("bmp")) {
            return ImageBMP;
        } else if (name.endsWith("pict")) {
            return ImagePICT;
        } else if (name.endsWith("ps")) {
            return ImageEPS;
        }
        return FileData;
    }

    /** "image/png" reads like a file named "image.png"; text without a slash gives no type. */
    public static QuadChar forMimeType(String mimeType) {
        if (mimeType == null || mimeType.indexOf('/') < 0) {
            return null;
        }
        return forFilename(mimeType.replace('/', '.'));
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof QuadChar && ((QuadChar) other).typeString.equals(typeString);
    }

    @Override
    public int hashCode() {
        return typeString.hashCode();
    }

    @Override
    public String toString() {
        return typeString;
    }
}
