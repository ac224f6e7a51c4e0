package com.kivro.quillet.pkg;

/** The first bytes of a file or part, as byte-order marks and signatures are recognised by them. */
public final class LeadingBytes {
    private LeadingBytes() {
    }

    /** Whether the bytes start with these, each given as an unsigned value (0xEF, not -17). */
    public static boolean startsWith(byte[] bytes, int... prefix) {
        if (bytes.length < prefix.length) {
            return false;
        }
        for (int i = 0; i < prefix.length; i++) {
            if ((bytes[i] & 0xFF) != prefix[i]) {
                return false;
            }
        }
        return true;
    }
}
