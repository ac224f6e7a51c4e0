package com.kivro.plinth;

/**
 * A four-character code: the plug-in id FileMaker knows us by, and the type of a container
 * stream. The stream-type table joins this class with the container work.
 */
public final class QuadChar {
    private static final String UNKNOWN_MIME_TYPE = "application/unknown";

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

    public String getMimeType() {
        return mimeType;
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
