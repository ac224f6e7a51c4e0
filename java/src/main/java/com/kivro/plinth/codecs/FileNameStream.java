package com.kivro.plinth.codecs;

import java.io.ByteArrayOutputStream;
import java.util.logging.Logger;

/**
 * The FNAM stream of a container: a small header, an empty second text and the name,
 * compressed with SCSU and masked byte by byte. The mask spares 0x2F, and a masked 0x80
 * also reads as 0x2F: both stand for the separator before a name stored after a path.
 */
public final class FileNameStream {
    static final int MASK = 0xAF;
    private static final int SLASH = 0x2F;
    private static final int MASKED_SLASH = 0x80;
    private static final char REPLACEMENT = '_';
    private static final Logger log = Logger.getLogger(FileNameStream.class.getName());

    private FileNameStream() {
    }

    public static byte[] encode(String name) {
        String storable = storable(name);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(new byte[] {0, 0, 0, 1, 4, 'f', 'i', 'l', 'e', 0});
        out.write(storable.length() & 0xFF);
        for (byte b : Scsu.encode(storable)) {
            int value = b & 0xFF;
            out.write(value == SLASH ? value : value ^ MASK);
        }
        return out.toByteArray();
    }

    /**
     * A slash, or a character the stream can only hold as separator bytes, would cut the
     * name short when read back; such characters become '_' instead.
     */
    static String storable(String name) {
        StringBuilder out = new StringBuilder(name.length());
        for (int i = 0; i < name.length();) {
            int codePoint = name.codePointAt(i);
            i += Character.charCount(codePoint);
            if (Scsu.canEncode(codePoint)) {
                out.appendCodePoint(codePoint);
            } else {
                out.append(REPLACEMENT);
            }
        }
        String result = out.toString();
        if (!result.equals(name)) {
            log.warning("File name '" + name + "' stored as '" + result + "': a container file name cannot hold "
                    + "some of its characters");
        }
        return result;
    }

    /** The name, also from streams FileMaker wrote; null when the stream is too short. */
    public static String decode(byte[] stream) {
        if (stream.length < 5) {
            return null;
        }
        int secondLengthAt = 5 + (stream[4] & 0xFF);
        if (secondLengthAt >= stream.length) {
            return null;
        }
        byte[] decoded = new byte[stream.length];
        for (int i = 0; i < stream.length; i++) {
            int value = (stream[i] & 0xFF) ^ MASK;
            decoded[i] = (byte) (value == MASKED_SLASH ? SLASH : value);
        }
        // The name-length byte is raw: a 47- or 128-character name must not read as a
        // separator there, so the search stops at the first name byte.
        int nameAt = secondLengthAt + 2;
        for (int j = decoded.length - 1; j >= secondLengthAt + 2; j--) {
            if (decoded[j] == SLASH) {
                nameAt = j + 2;
                break;
            }
        }
        if (nameAt > decoded.length) {
            throw new IllegalArgumentException("Truncated file name stream");
        }
        return Scsu.decode(decoded, nameAt, decoded.length);
    }
}
