package com.kivro.plinth.codecs;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.IOException;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class ImageCodecTest {
    /** Blue on the left, transparent on the right. */
    private static BufferedImage halfBlue() {
        BufferedImage image = new BufferedImage(8, 4, BufferedImage.TYPE_INT_ARGB);
        Graphics2D graphics = image.createGraphics();
        graphics.setColor(Color.BLUE);
        graphics.fillRect(0, 0, 4, 4);
        graphics.dispose();
        return image;
    }

    /** Formats without transparency take an image with alpha as it looks over white. */
    @ParameterizedTest
    @ValueSource(strings = {"jpg", "bmp", "png"})
    void imagesWithAlphaEncodeInEveryFormat(String format) throws IOException {
        byte[] bytes = ImageCodec.encode(halfBlue(), format);
        assertEquals(new Dimension(8, 4), ImageCodec.dimensions(bytes));
        BufferedImage read = ImageCodec.decode(bytes);
        Color left = new Color(read.getRGB(1, 1), true);
        Color right = new Color(read.getRGB(6, 1), true);
        assertNear(Color.BLUE, left);
        assertNear(format.equals("png") ? new Color(0, 0, 0, 0) : Color.WHITE, right);
    }

    @ParameterizedTest
    @ValueSource(strings = {"pict", "docx"})
    void formatsWithoutAWriterFail(String format) {
        assertEquals("No image writer for format " + format,
                assertThrows(IOException.class, () -> ImageCodec.encode(halfBlue(), format)).getMessage());
    }

    private static void assertNear(Color expected, Color actual) {
        int distance = Math.abs(expected.getRed() - actual.getRed()) + Math.abs(expected.getGreen() - actual.getGreen())
                + Math.abs(expected.getBlue() - actual.getBlue()) + Math.abs(expected.getAlpha() - actual.getAlpha());
        assertTrue(distance < 40, () -> "expected " + expected + " but was " + actual);
    }
}
