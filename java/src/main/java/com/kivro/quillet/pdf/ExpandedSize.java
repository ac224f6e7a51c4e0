package com.kivro.quillet.pdf;

import com.lowagie.text.pdf.PRStream;
import com.lowagie.text.pdf.PdfArray;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfObject;
import com.lowagie.text.pdf.PdfReader;
import java.io.IOException;
import java.util.zip.DataFormatException;
import java.util.zip.Inflater;

/**
 * How large a stream becomes once decoded, found without keeping the result, so a compressed
 * stream that would expand past what a caller allows is refused before the library expands it.
 * Deflate is the filter that expands a thousandfold; the others change a stream's size by a
 * small factor, so their size is the stored size.
 */
final class ExpandedSize {
    private static final int CHUNK = 64 * 1024;

    private ExpandedSize() {
    }

    /** The decoded size of the stream, or a number past {@code limit} once it is known to pass it. */
    static long ofStream(PRStream stream, long limit) throws IOException {
        byte[] raw = PdfReader.getStreamBytesRaw(stream);
        return firstFilterIsDeflate(stream) ? inflated(raw, limit) : raw.length;
    }

    /** Inflates in pieces and throws them away; a damaged stream counts as far as it goes. */
    static long inflated(byte[] compressed, long limit) {
        Inflater inflater = new Inflater();
        long total = 0;
        try {
            inflater.setInput(compressed);
            byte[] piece = new byte[CHUNK];
            while (total <= limit && !inflater.finished()) {
                int n = inflater.inflate(piece);
                if (n == 0 && (inflater.needsInput() || inflater.needsDictionary())) {
                    break;
                }
                total += n;
            }
            return total;
        } catch (DataFormatException damaged) {
            return total;
        } finally {
            inflater.end();
        }
    }

    private static boolean firstFilterIsDeflate(PRStream stream) {
        PdfObject filter = PdfReader.getPdfObjectRelease(stream.get(PdfName.FILTER));
        if (filter instanceof PdfArray && !((PdfArray) filter).isEmpty()) {
            filter = PdfReader.getPdfObjectRelease(((PdfArray) filter).getPdfObject(0));
        }
        return PdfName.FLATEDECODE.equals(filter) || new PdfName("Fl").equals(filter);
    }
}
