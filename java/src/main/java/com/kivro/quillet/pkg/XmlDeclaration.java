package com.kivro.quillet.pkg;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** Reads the standalone value of an XML declaration from a document's first bytes. */
final class XmlDeclaration {
    /** Enough for any declaration a real document has. */
    static final int HEAD_BYTES = 512;

    private static final Pattern DECLARATION = Pattern.compile("\\A<\\?xml\\s[^>]*?\\?>");
    private static final Pattern STANDALONE = Pattern.compile("\\sstandalone\\s*=\\s*([\"'])(yes|no)\\1");

    private XmlDeclaration() {
    }

    /** "yes" or "no" as declared; "" when there is no declaration or it has no standalone value. */
    static String standalone(byte[] head) {
        Matcher declaration = DECLARATION.matcher(text(head));
        if (!declaration.find()) {
            return "";
        }
        Matcher standalone = STANDALONE.matcher(declaration.group());
        return standalone.find() ? standalone.group(2) : "";
    }

    /** The head as text: a declaration is ASCII, so only the width of its characters matters. */
    private static String text(byte[] head) {
        int skip = 0;
        Charset charset = StandardCharsets.ISO_8859_1;
        if (LeadingBytes.startsWith(head, 0xEF, 0xBB, 0xBF)) {
            skip = 3;
        } else if (LeadingBytes.startsWith(head, 0xFE, 0xFF) || LeadingBytes.startsWith(head, 0x00, '<', 0x00, '?')) {
            charset = StandardCharsets.UTF_16BE;
            skip = head[0] == 0 ? 0 : 2;
        } else if (LeadingBytes.startsWith(head, 0xFF, 0xFE) || LeadingBytes.startsWith(head, '<', 0x00, '?', 0x00)) {
            charset = StandardCharsets.UTF_16LE;
            skip = head[0] == '<' ? 0 : 2;
        }
        return new String(head, skip, head.length - skip, charset);
    }
}
