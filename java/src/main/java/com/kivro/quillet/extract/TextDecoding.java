package com.kivro.quillet.extract;

import com.kivro.quillet.pkg.LeadingBytes;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.Charset;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CoderResult;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

/**
 * Text files in "the host's character set": a byte-order mark names the encoding; otherwise a
 * file that is valid UTF-8 is UTF-8 (reading it as a single-byte code page would garble every
 * non-ASCII letter), and anything else is the Windows code page windows-1252.
 */
public final class TextDecoding {
    public static final Charset WINDOWS_CODE_PAGE = Charset.forName("windows-1252");

    private TextDecoding() {
    }

    /** The encoding of the source and the length of its byte-order mark. */
    static final class Encoding {
        final Charset charset;
        final int markLength;

        Encoding(Charset charset, int markLength) {
            this.charset = charset;
            this.markLength = markLength;
        }
    }

    public static Reader reader(Source source) throws IOException {
        Encoding encoding = encodingOf(source);
        InputStream in = source.open();
        try {
            in.skipNBytes(encoding.markLength);
        } catch (IOException | RuntimeException e) {
            in.close();
            throw e;
        }
        return new InputStreamReader(in, encoding.charset);
    }

    public static String text(Source source) throws IOException {
        try (Reader reader = reader(source)) {
            StringBuilder out = new StringBuilder();
            char[] buffer = new char[65536];
            int n;
            while ((n = reader.read(buffer)) >= 0) {
                out.append(buffer, 0, n);
            }
            return out.toString();
        }
    }

    /**
     * Whether the source reads as text in its encoding: no control characters beyond tabs, line
     * and page breaks, and nothing the encoding cannot carry. Bytes that fail this are no text
     * to give a user, however they are decoded.
     */
    public static boolean isText(Source source) throws IOException {
        try (Reader reader = reader(source)) {
            char[] buffer = new char[65536];
            int n;
            while ((n = reader.read(buffer)) >= 0) {
                for (int i = 0; i < n; i++) {
                    char c = buffer[i];
                    boolean control = c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
                    if (control || c == 0x7F || c == '\uFFFD') {
                        return false;
                    }
                }
            }
            return true;
        }
    }

    static Encoding encodingOf(Source source) throws IOException {
        byte[] head = source.head(4);
        if (LeadingBytes.startsWith(head, 0xEF, 0xBB, 0xBF)) {
            return new Encoding(StandardCharsets.UTF_8, 3);
        }
        if (LeadingBytes.startsWith(head, 0x00, 0x00, 0xFE, 0xFF)) {
            return new Encoding(Charset.forName("UTF-32BE"), 4);
        }
        if (LeadingBytes.startsWith(head, 0xFF, 0xFE, 0x00, 0x00)) {
            return new Encoding(Charset.forName("UTF-32LE"), 4);
        }
        if (LeadingBytes.startsWith(head, 0xFE, 0xFF)) {
            return new Encoding(StandardCharsets.UTF_16BE, 2);
        }
        if (LeadingBytes.startsWith(head, 0xFF, 0xFE)) {
            return new Encoding(StandardCharsets.UTF_16LE, 2);
        }
        return new Encoding(isUtf8(source) ? StandardCharsets.UTF_8 : WINDOWS_CODE_PAGE, 0);
    }

    /** Reads the whole source once, in blocks, and says whether it decodes as UTF-8 without a fault. */
    static boolean isUtf8(Source source) throws IOException {
        CharsetDecoder decoder = StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT)
                .onUnmappableCharacter(CodingErrorAction.REPORT);
        ByteBuffer in = ByteBuffer.allocate(65536);
        CharBuffer out = CharBuffer.allocate(65536);
        try (InputStream stream = source.open()) {
            int n;
            while ((n = stream.read(in.array(), in.position(), in.remaining())) >= 0) {
                in.position(in.position() + n);
                in.flip();
                if (!decodeAll(decoder, in, out, false)) {
                    return false;
                }
                in.compact();
            }
            in.flip();
            if (!decodeAll(decoder, in, out, true)) {
                return false;
            }
            return !decoder.flush(out).isError();
        }
    }

    private static boolean decodeAll(CharsetDecoder decoder, ByteBuffer in, CharBuffer out, boolean end) {
        CoderResult result;
        do {
            out.clear();
            result = decoder.decode(in, out, end);
            if (result.isError()) {
                return false;
            }
        } while (result.isOverflow());
        return true;
    }
}
