package com.kivro.quillet.pdf;

import com.lowagie.text.pdf.PRStream;
import com.lowagie.text.pdf.PdfArray;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfNumber;
import com.lowagie.text.pdf.PdfObject;
import com.lowagie.text.pdf.PdfReader;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.util.Iterator;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;

/**
 * The image streams of a parsed PDF, numbered from 0 in object-number order over the
 * cross-reference table. A stream whose stored bytes are an image file (JPEG) is read as it is;
 * an 8-bit grey or RGB stream of raw samples (how PNG pictures are embedded) is decoded, with
 * its soft mask as the alpha channel. Anything else has no picture.
 */
public final class PdfImages {
    /** Far beyond any picture a form carries; keeps a hostile size from exhausting the heap. */
    private static final long MAX_PIXELS = 64L * 1024 * 1024;

    private final PdfReader reader;

    public PdfImages(PdfReader reader) {
        this.reader = reader;
    }

    public int count() {
        int count = 0;
        for (int number = 1; number < reader.getXrefSize(); number++) {
            if (imageStream(number) != null) {
                count++;
            }
        }
        return count;
    }

    /**
     * The picture of the image stream with that index, or null when its encoding is not one we
     * can read. Fails with IndexOutOfBoundsException past the last image.
     */
    public BufferedImage read(int index) throws IOException {
        if (index >= 0) {
            int seen = 0;
            for (int number = 1; number < reader.getXrefSize(); number++) {
                PRStream stream = imageStream(number);
                if (stream != null && seen++ == index) {
                    return picture(stream);
                }
            }
        }
        throw new IndexOutOfBoundsException("no image " + index);
    }

    private PRStream imageStream(int number) {
        PdfObject object = reader.getPdfObjectRelease(number);
        if (object instanceof PRStream && PdfName.IMAGE.equals(((PRStream) object).getAsName(PdfName.SUBTYPE))) {
            return (PRStream) object;
        }
        return null;
    }

    private BufferedImage picture(PRStream stream) throws IOException {
        BufferedImage stored = imageFile(PdfReader.getStreamBytesRaw(stream));
        if (stored != null) {
            return stored;
        }
        RawSamples colour = RawSamples.of(stream);
        if (colour == null) {
            return null;
        }
        PdfObject maskObject = PdfReader.getPdfObjectRelease(stream.get(PdfName.SMASK));
        RawSamples mask = maskObject instanceof PRStream ? RawSamples.of((PRStream) maskObject) : null;
        if (mask != null && (mask.components != 1 || mask.width != colour.width || mask.height != colour.height)) {
            mask = null;
        }
        return colour.toImage(mask);
    }

    /** The bytes read as an image file (JPEG, in practice), or null when they are none. */
    private static BufferedImage imageFile(byte[] bytes) throws IOException {
        try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(bytes))) {
            Iterator<ImageReader> readers = ImageIO.getImageReaders(in);
            if (!readers.hasNext()) {
                return null;
            }
            ImageReader reader = readers.next();
            try {
                reader.setInput(in, true, true);
                if ((long) reader.getWidth(0) * reader.getHeight(0) > MAX_PIXELS) {
                    throw new IOException("image too large: " + reader.getWidth(0) + "x" + reader.getHeight(0));
                }
                return reader.read(0);
            } finally {
                reader.dispose();
            }
        }
    }

    /** 8-bit samples of a stream the library can decode, with one or three colour components. */
    private static final class RawSamples {
        final int width;
        final int height;
        final int components;
        final byte[] samples;

        private RawSamples(int width, int height, int components, byte[] samples) {
            this.width = width;
            this.height = height;
            this.components = components;
            this.samples = samples;
        }

        static RawSamples of(PRStream stream) {
            PdfNumber width = stream.getAsNumber(PdfName.WIDTH);
            PdfNumber height = stream.getAsNumber(PdfName.HEIGHT);
            PdfNumber bits = stream.getAsNumber(PdfName.BITSPERCOMPONENT);
            int components = components(PdfReader.getPdfObjectRelease(stream.get(PdfName.COLORSPACE)));
            if (width == null || height == null || bits == null || bits.intValue() != 8 || components == 0
                    || width.intValue() <= 0 || height.intValue() <= 0) {
                return null;
            }
            long size = (long) width.intValue() * height.intValue() * components;
            if ((long) width.intValue() * height.intValue() > MAX_PIXELS) {
                return null;
            }
            byte[] samples;
            try {
                samples = PdfReader.getStreamBytes(stream);
            } catch (IOException | RuntimeException unsupportedFilter) {
                return null;
            }
            if (samples.length < size) {
                return null;
            }
            return new RawSamples(width.intValue(), height.intValue(), components, samples);
        }

        private static int components(PdfObject colourSpace) {
            if (PdfName.DEVICEGRAY.equals(colourSpace)) {
                return 1;
            }
            if (PdfName.DEVICERGB.equals(colourSpace)) {
                return 3;
            }
            if (colourSpace instanceof PdfArray && ((PdfArray) colourSpace).size() == 2
                    && PdfName.ICCBASED.equals(((PdfArray) colourSpace).getAsName(0))) {
                PdfObject profile = PdfReader.getPdfObjectRelease(((PdfArray) colourSpace).getPdfObject(1));
                PdfNumber n = profile instanceof PdfDictionary ? ((PdfDictionary) profile).getAsNumber(PdfName.N) : null;
                if (n != null && (n.intValue() == 1 || n.intValue() == 3)) {
                    return n.intValue();
                }
            }
            return 0;
        }

        BufferedImage toImage(RawSamples alpha) {
            BufferedImage image = new BufferedImage(width, height,
                    alpha == null ? BufferedImage.TYPE_INT_RGB : BufferedImage.TYPE_INT_ARGB);
            int[] row = new int[width];
            for (int y = 0; y < height; y++) {
                for (int x = 0; x < width; x++) {
                    int at = (y * width + x) * components;
                    int r = samples[at] & 0xFF;
                    int g = components == 3 ? samples[at + 1] & 0xFF : r;
                    int b = components == 3 ? samples[at + 2] & 0xFF : r;
                    int a = alpha == null ? 0xFF : alpha.samples[y * width + x] & 0xFF;
                    row[x] = a << 24 | r << 16 | g << 8 | b;
                }
                image.setRGB(0, y, width, 1, row, 0, width);
            }
            return image;
        }
    }
}
