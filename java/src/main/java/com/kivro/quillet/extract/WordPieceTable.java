package com.kivro.quillet.extract;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import org.apache.poi.poifs.filesystem.DirectoryNode;
import org.apache.poi.poifs.filesystem.DocumentEntry;
import org.apache.poi.poifs.filesystem.Entry;

/**
 * How much text a Word 97-2003 file's piece table says it holds, read before the library builds
 * that text. Each piece names a run of characters and where their bytes lie in the WordDocument
 * stream; pieces of a real file never share bytes, so their bytes together fit in that stream.
 * A table whose pieces point at the same bytes over and over claims more text than the file
 * holds, and the library would build all of it.
 */
final class WordPieceTable {
    private static final int WORD_97_IDENT = 0xA5EC;
    private static final int FLAGS = 0x0A;
    private static final int WHICH_TABLE_STREAM = 0x0200;
    private static final int FC_CLX = 0x01A2;
    private static final int COMPRESSED = 0x40000000;
    private static final int PRC = 1;
    private static final int PCDT = 2;

    /** Characters the pieces describe, and the bytes they take in the WordDocument stream. */
    record Claim(long characters, long bytes, long streamSize) {
        boolean sharesBytes() {
            return bytes > streamSize;
        }
    }

    private WordPieceTable() {
    }

    /** The piece table's claim, or null when the file has none this reading understands. */
    static Claim read(DirectoryNode root) throws IOException {
        byte[] fib = stream(root, "WordDocument", 0x200);
        if (fib == null || fib.length < FC_CLX + 8) {
            return null;
        }
        ByteBuffer header = ByteBuffer.wrap(fib).order(ByteOrder.LITTLE_ENDIAN);
        if ((header.getShort(0) & 0xFFFF) != WORD_97_IDENT) {
            return null;
        }
        long streamSize = ((DocumentEntry) root.getEntry("WordDocument")).getSize();
        String tableName = (header.getShort(FLAGS) & WHICH_TABLE_STREAM) != 0 ? "1Table" : "0Table";
        int clxAt = header.getInt(FC_CLX);
        int clxLength = header.getInt(FC_CLX + 4);
        byte[] table = stream(root, tableName, Integer.MAX_VALUE);
        if (table == null || clxAt < 0 || clxLength <= 0 || (long) clxAt + clxLength > table.length) {
            return null;
        }
        return pieces(ByteBuffer.wrap(table, clxAt, clxLength).slice().order(ByteOrder.LITTLE_ENDIAN), streamSize);
    }

    private static Claim pieces(ByteBuffer clx, long streamSize) {
        int at = 0;
        while (at + 3 <= clx.limit() && clx.get(at) == PRC) {
            at += 3 + (clx.getShort(at + 1) & 0xFFFF);
        }
        if (at + 5 > clx.limit() || clx.get(at) != PCDT) {
            return null;
        }
        long length = clx.getInt(at + 1) & 0xFFFFFFFFL;
        int start = at + 5;
        if (length < 4 || start + length > clx.limit() || (length - 4) % 12 != 0) {
            return null;
        }
        int count = (int) ((length - 4) / 12);
        int descriptors = start + 4 * (count + 1);
        long characters = 0;
        long bytes = 0;
        for (int i = 0; i < count; i++) {
            long run = (long) clx.getInt(start + 4 * (i + 1)) - clx.getInt(start + 4 * i);
            if (run <= 0) {
                continue;
            }
            boolean compressed = (clx.getInt(descriptors + 8 * i + 2) & COMPRESSED) != 0;
            characters += run;
            bytes += compressed ? run : 2 * run;
        }
        return new Claim(characters, bytes, streamSize);
    }

    /** Up to {@code limit} bytes of the named stream, or null when there is no such stream. */
    private static byte[] stream(DirectoryNode root, String name, int limit) throws IOException {
        if (!root.hasEntry(name)) {
            return null;
        }
        Entry entry = root.getEntry(name);
        if (!(entry instanceof DocumentEntry)) {
            return null;
        }
        try (InputStream in = root.createDocumentInputStream(entry)) {
            return in.readNBytes(limit);
        }
    }
}
