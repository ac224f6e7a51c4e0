package com.kivro.plinth.types;

import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.awt.image.RenderedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.util.Iterator;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;

/** The image work containers need: header sizes, decoding and encoding through ImageIO. */
final class ImageCodec {
    private ImageCodec() {
    }

    /** The pixel size from the image header alone, or null when no reader knows the bytes. */
    static Dimension dimensions(byte[] bytes) throws IOException {
        try (ImageInputStream input = ImageIO.createImageInputStream(new ByteArrayInputStream(bytes))) {
            Iterator<ImageReader> readers = ImageIO.getImageReaders(input);
            if (!readers.hasNext()) {
                return null;
            }
            ImageReader reader = readers.next();
            try {
                reader.setInput(input, true, true);
                return new Dimension(reader.getWidth(0), reader.getHeight(0));
            } finally {
                reader.dispose();
            }
        }
    }

    static BufferedImage decode(byte[] bytes) throws IOException {
        return ImageIO.read(new ByteArrayInputStream(bytes));
    }

    /** Encodes in the named format ("png", "jpg", ...); fails when ImageIO has no writer for it. */
    static byte[] encode(RenderedImage image, String format) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        if (!ImageIO.write(image, format, out)) {
            throw new IOException("No image writer for format " + format);
        }
        return out.toByteArray();
    }

    /** JPEG has no alpha: the image is laid over white first, as a viewer would show it. */
    static byte[] jpegPreview(BufferedImage image) throws IOException {
        BufferedImage opaque;
        try {
            opaque = new BufferedImage(image.getWidth(), image.getHeight(), BufferedImage.TYPE_INT_RGB);
            Graphics2D graphics = opaque.createGraphics();
            try {
                graphics.setColor(Color.WHITE);
                graphics.fillRect(0, 0, image.getWidth(), image.getHeight());
                graphics.drawImage(image, 0, 0, null);
            } finally {
                graphics.dispose();
            }
        } catch (OutOfMemoryError e) {
            return encode(image, "jpg");
        }
        return encode(opaque, "jpg");
    }
}
