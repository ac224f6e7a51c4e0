package com.kivro.plinth;

/** The version a plug-in shows to its users. */
public class VersionInfo {
    private final String stringVersion;

    public VersionInfo(String stringVersion) {
        if (stringVersion == null) {
            throw new IllegalArgumentException("stringVersion must not be null.");
        }
        this.stringVersion = stringVersion;
    }

    public String getStringVersion() {
        return stringVersion;
    }

    @Override
    public String toString() {
        return stringVersion;
    }
}
