package com.kivro.plinth.codecs;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class ScsuTest {
    private static byte[] bytes(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            out[i] = (byte) values[i];
        }
        return out;
    }

    private static String decode(int... values) {
        byte[] in = bytes(values);
        return Scsu.decode(in, 0, in.length);
    }

    @Test
    void decodesEveryFormOfTheScheme() {
        // Latin-1 in the default window, Cyrillic after a window change, a defined window.
        assertEquals("Öl fließt", decode(0xD6, 0x6C, 0x20, 0x66, 0x6C, 0x69, 0x65, 0xDF, 0x74));
        assertEquals("Москва", decode(0x12, 0x9C, 0xBE, 0xC1, 0xBA, 0xB2, 0xB0));
        assertEquals("αβ", decode(0x18 + 3, 0xFB, 0xC1, 0xC2));
        // Quoting: a static window, a dynamic window, a UTF-16 unit.
        assertEquals("\u2014", decode(0x05, 0x14));
        assertEquals("\u0410x", decode(0x03, 0x90, 'x'));
        assertEquals("\u4E2D", decode(0x0E, 0x4E, 0x2D));
        // Unicode mode, a quoted tag byte inside it, and back to window 0.
        assertEquals("\u4E2D\u6587\uE000a", decode(0x0F, 0x4E, 0x2D, 0x65, 0x87, 0xF0, 0xE0, 0x00, 0xE0, 'a'));
        // An extended window beyond the BMP.
        assertEquals("😀", decode(0x0B, 0x00 | 0x1F & (0x1F600 - 0x10000 >> 15), (0x1F600 - 0x10000 >> 7) & 0xFF,
                0x80 + (0x1F600 & 0x7F)));
        assertEquals("a\tb\r\n", decode('a', 9, 'b', 13, 10));
    }

    @Test
    void refusesTruncatedAndReservedSequences() {
        for (byte[] broken : new byte[][] {bytes(0x0E, 0x4E), bytes(0x01), bytes(0x18), bytes(0x0C), bytes(0x18, 0x00),
            bytes(0x0F, 0x4E), bytes(0x0F, 0xF2), bytes(0x0B, 0x00)}) {
            assertThrows(IllegalArgumentException.class, () -> Scsu.decode(broken, 0, broken.length));
        }
    }

    /** Every character it accepts comes back, and the stream's separator bytes never appear. */
    @Test
    void roundTripsEveryStorableCharacterWithoutSeparatorBytes() {
        StringBuilder all = new StringBuilder();
        int refused = 0;
        for (int codePoint = 1; codePoint < 0x20000; codePoint++) {
            if (Character.isSurrogate((char) codePoint) && codePoint < 0x10000) {
                continue;
            }
            if (!Scsu.canEncode(codePoint)) {
                refused++;
                continue;
            }
            String one = new String(Character.toChars(codePoint));
            byte[] encoded = Scsu.encode(one);
            assertEquals(one, Scsu.decode(encoded, 0, encoded.length), () -> Integer.toHexString(one.codePointAt(0)));
            all.appendCodePoint(codePoint);
        }
        byte[] encoded = Scsu.encode(all);
        assertEquals(all.toString(), Scsu.decode(encoded, 0, encoded.length));
        for (byte b : encoded) {
            assertTrue(b != 0x2F && b != (byte) 0x80);
        }
        assertTrue(refused < 1500, "refused " + refused);
    }

    /**
     * The encoder refuses a character only when the scheme has no form for it without a
     * separator byte: every window, quote and Unicode-mode form is tried here on its own.
     */
    @Test
    void refusesOnlyCharactersThatNoFormCanCarry() {
        int refused = 0;
        for (int codePoint = 1; codePoint <= Character.MAX_CODE_POINT; codePoint++) {
            if (codePoint >= 0xD800 && codePoint < 0xE000) {
                continue;
            }
            boolean carriable = codePoint != '/' && someFormAvoidsSeparators(codePoint);
            assertEquals(carriable, Scsu.canEncode(codePoint), Integer.toHexString(codePoint));
            refused += carriable ? 0 : 1;
        }
        assertEquals(4822, refused);
    }

    private static final int[] STATIC_OFFSETS = {0x0000, 0x0080, 0x0100, 0x0300, 0x2000, 0x2080, 0x2100, 0x3000};
    private static final int[] DEFAULT_OFFSETS = {0x0080, 0x00C0, 0x0400, 0x0600, 0x0900, 0x3040, 0x30A0, 0xFF00};

    private static boolean carries(int... bytes) {
        for (int b : bytes) {
            if (b == 0x2F || b == 0x80) {
                return false;
            }
        }
        return true;
    }

    private static boolean someFormAvoidsSeparators(int codePoint) {
        if (codePoint < 0x80) {
            return carries(codePoint);
        }
        if (codePoint >= 0x10000) {
            int index = (codePoint - 0x10000) >> 7;
            for (int window = 0; window < 8; window++) {
                if (carries((window << 5) | (index >> 8), index & 0xFF, 0x80 + (codePoint & 0x7F))) {
                    return true;
                }
            }
            char high = Character.highSurrogate(codePoint);
            char low = Character.lowSurrogate(codePoint);
            return carries(high >> 8, high & 0xFF, low >> 8, low & 0xFF);
        }
        for (int offset : DEFAULT_OFFSETS) {
            if (codePoint >= offset && codePoint < offset + 0x80 && carries(0x80 + codePoint - offset)) {
                return true;
            }
        }
        for (int selector = 0; selector < 0x100; selector++) {
            int offset = Scsu.windowOffset(selector);
            if (offset >= 0 && codePoint >= offset && codePoint < offset + 0x80
                    && carries(selector, 0x80 + codePoint - offset)) {
                return true;
            }
        }
        for (int offset : STATIC_OFFSETS) {
            if (codePoint >= offset && codePoint < offset + 0x80 && carries(codePoint - offset)) {
                return true;
            }
        }
        return carries(codePoint >> 8, codePoint & 0xFF);
    }

    @ParameterizedTest
    @ValueSource(strings = {"Ελληνικά.txt", "Привет мир.docx", "日本語のファイル.pdf", "한국어 문서.txt", "smile 😀.bin",
        "Ünïcödé ÆØÅ.rtf", "mixed Ωmega и 中 и Ω.txt", ""})
    void fileNamesRoundTripThroughTheStream(String name) {
        byte[] stream = FileNameStream.encode(name);
        assertArrayEquals(bytes(0, 0, 0, 1, 4, 'f', 'i', 'l', 'e', 0, name.length()), java.util.Arrays.copyOf(stream, 11));
        assertEquals(name, FileNameStream.decode(stream));
    }

    @Test
    void separatorsAndUnstorableCharactersBecomeUnderscores() {
        assertFalse(Scsu.canEncode('/'));
        assertFalse(Scsu.canEncode(0x8000));
        assertEquals("a_b_.txt", FileNameStream.decode(FileNameStream.encode("a/b\u1780.txt")));
    }

    @Test
    void aNameAfterAStoredPathStartsAfterTheLastSeparator() {
        // As FileMaker stores a path: the second text ends in '/' and a length byte.
        byte[] path = Scsu.encode("dir");
        byte[] name = Scsu.encode("x.txt");
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        out.writeBytes(bytes(0, 0, 0, 1, 4, 'f', 'i', 'l', 'e', 4));
        for (byte b : path) {
            out.write(b ^ FileNameStream.MASK);
        }
        out.write(0x2F);
        out.write(5);
        for (byte b : name) {
            out.write(b ^ FileNameStream.MASK);
        }
        assertEquals("x.txt", FileNameStream.decode(out.toByteArray()));
        assertEquals(null, FileNameStream.decode(bytes(0, 0, 0)));
    }

    /** Random and cut-short bytes, as a damaged container holds them: a name or the one intended failure. */
    @Test
    void randomBytesDecodeOrFailAsArgumentErrors() {
        java.util.Random random = new java.util.Random(6);
        for (int round = 0; round < 200_000; round++) {
            byte[] stream = new byte[random.nextInt(24)];
            random.nextBytes(stream);
            if (round % 2 == 0 && stream.length > 4) {
                stream[4] = (byte) random.nextInt(8);
            }
            for (int to = 0; to <= stream.length; to += 1 + random.nextInt(4)) {
                byte[] cut = java.util.Arrays.copyOf(stream, to);
                assertDecodesOrRefuses(() -> Scsu.decode(cut, 0, cut.length));
                assertDecodesOrRefuses(() -> FileNameStream.decode(cut));
            }
        }
    }

    private static void assertDecodesOrRefuses(java.util.function.Supplier<String> decoding) {
        try {
            decoding.get();
        } catch (IllegalArgumentException e) {
            assertTrue(e.getMessage().startsWith("Truncated ") || e.getMessage().startsWith("Invalid SCSU tag 0x")
                    || e.getMessage().startsWith("Reserved SCSU window selector 0x"), e.getMessage());
        }
    }

    /**
     * Random texts from every plane, with unpaired surrogates: the encoder either refuses a
     * character or gives the text back exactly, and the file-name stream keeps what it stores.
     */
    @Test
    void randomTextsRoundTripOrNameTheRefusedCharacter() {
        // Each replaced character is worth a warning in use, not thousands of them here.
        java.util.logging.Logger streamLog = java.util.logging.Logger.getLogger(FileNameStream.class.getName());
        java.util.logging.Level level = streamLog.getLevel();
        streamLog.setLevel(java.util.logging.Level.OFF);
        try {
            roundTripRandomTexts(new java.util.Random(8));
        } finally {
            streamLog.setLevel(level);
        }
    }

    private static void roundTripRandomTexts(java.util.Random random) {
        for (int round = 0; round < 50_000; round++) {
            StringBuilder text = new StringBuilder();
            for (int i = random.nextInt(24); i > 0; i--) {
                switch (random.nextInt(4)) {
                    case 0 -> text.append((char) random.nextInt(0x10000));
                    case 1 -> text.appendCodePoint(0x10000 + random.nextInt(0x100000));
                    case 2 -> text.append((char) (0xD800 + random.nextInt(0x800)));
                    default -> text.append((char) random.nextInt(0x800));
                }
            }
            String original = text.toString();
            try {
                byte[] encoded = Scsu.encode(original);
                assertEquals(original, Scsu.decode(encoded, 0, encoded.length));
            } catch (Scsu.UnencodableCharacterException e) {
                assertFalse(Scsu.canEncode(e.getCodePoint()));
                assertTrue(original.codePoints().anyMatch(c -> c == e.getCodePoint()));
            }
            String stored = FileNameStream.storable(original);
            assertEquals(original.codePointCount(0, original.length()), stored.codePointCount(0, stored.length()));
            assertEquals(stored, FileNameStream.decode(FileNameStream.encode(original)));
        }
    }
}
