package com.kivro.plinth.codecs;

import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics2D;
import java.awt.geom.AffineTransform;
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
public final class ImageCodec {
    private ImageCodec() {
    }

    /** The pixel size from the image header alone, or null when no reader knows the bytes. */
    public static Dimension dimensions(byte[] bytes) throws IOException {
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

    public static BufferedImage decode(byte[] bytes) throws IOException {
        return ImageIO.read(new ByteArrayInputStream(bytes));
    }

    /**
     * Encodes in the named format ("png", "jpg", ...). Formats without transparency (JPEG,
     * BMP) get an image with alpha laid over white; fails when ImageIO has no writer for it.
     */
    public static byte[] encode(RenderedImage image, String format) throws IOException {
        byte[] bytes = write(image, format);
        if (bytes == null && image.getColorModel().hasAlpha()) {
            bytes = write(overWhite(image), format);
        }
        if (bytes == null) {
            throw new IOException("No image writer for format " + format);
        }
        return bytes;
    }

    private static byte[] write(RenderedImage image, String format) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        return ImageIO.write(image, format, out) ? out.toByteArray() : null;
    }

    /** JPEG has no alpha: the image is laid over white first, as a viewer would show it. */
    public static byte[] jpegPreview(BufferedImage image) throws IOException {
        BufferedImage opaque;
        try {
            opaque = overWhite(image);
        } catch (OutOfMemoryError e) {
            // No room for a copy: the decoded image itself, if JPEG can take it as it is.
            byte[] bytes = write(image, "jpg");
            if (bytes == null) {
                throw new IOException("No memory to flatten the image for JPEG", e);
            }
            return bytes;
        }
        return encode(opaque, "jpg");
    }

    private static BufferedImage overWhite(RenderedImage image) {
        BufferedImage opaque = new BufferedImage(image.getWidth(), image.getHeight(), BufferedImage.TYPE_INT_RGB);
        Graphics2D graphics = opaque.createGraphics();
        try {
            graphics.setColor(Color.WHITE);
            graphics.fillRect(0, 0, image.getWidth(), image.getHeight());
            graphics.drawRenderedImage(image, new AffineTransform());
        } finally {
            graphics.dispose();
        }
        return opaque;
    }
}
