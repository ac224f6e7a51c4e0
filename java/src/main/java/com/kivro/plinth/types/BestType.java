package com.kivro.plinth.types;

import com.kivro.plinth.codecs.ImageCodec;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.Image;
import java.awt.image.BufferedImage;
import java.awt.image.RenderedImage;
import java.io.File;
import java.io.IOException;
import java.io.Reader;
import java.io.UncheckedIOException;
import java.lang.reflect.Array;
import java.net.URL;
import java.text.MessageFormat;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Date;
import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/** The FileMaker value that shows an arbitrary object best: the reverse of argument conversion. */
final class BestType {
    private static final Logger log = Logger.getLogger(BestType.class.getName());

    private BestType() {
    }

    static FMType of(Object object) {
        FMType result = convert(object);
        if (log.isLoggable(Level.FINER)) {
            log.finer(MessageFormat.format("best type for {0} \"{1}\" is {2}",
                    object == null ? null : object.getClass().getName(), object, result));
        }
        return result;
    }

    private static FMType convert(Object object) {
        if (object == null) {
            return null;
        }
        if (object instanceof FMType) {
            return (FMType) object;
        }
        if (object instanceof String) {
            return new FMText((String) object);
        }
        if (object instanceof Reader) {
            try {
                return new FMText((Reader) object);
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
        if (object instanceof Number) {
            return new FMNumber((Number) object);
        }
        if (object instanceof Boolean) {
            return new FMNumber((Boolean) object);
        }
        if (object instanceof File) {
            try {
                return FMBinary.fmBinaryForFile((File) object);
            } catch (IOException e) {
                log.log(Level.WARNING, MessageFormat.format("Unable to convert file {0} to FMBinary", object), e);
                throw new UncheckedIOException(e);
            }
        }
        if (object instanceof URL) {
            try {
                return FMBinary.fmBinaryForUrl((URL) object);
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
        if (object instanceof Color) {
            Color color = (Color) object;
            return new FMText("RGB(" + color.getRed() + "," + color.getGreen() + "," + color.getBlue() + ")");
        }
        if (object instanceof RenderedImage || object instanceof Image) {
            FMType image = image(object);
            if (image != null) {
                return image;
            }
        } else if (object.getClass().isArray()) {
            return new FMText(joined(object, "\r"));
        } else if (object instanceof Collection) {
            List<String> lines = new ArrayList<>();
            for (Object element : (Collection<?>) object) {
                lines.add(String.valueOf(element));
            }
            return new FMText(String.join("\r", lines));
        } else if (object instanceof Date) {
            return new FMTimestamp((Date) object);
        } else if (object instanceof java.time.Duration) {
            return new FMTime((java.time.Duration) object);
        }
        log.fine(MessageFormat.format("Unknown object type {0}, will use String.valueOf()", object.getClass()));
        return new FMText(String.valueOf(object));
    }

    /** Alpha survives only in PNG, so packed ARGB images become PNG and the rest JPEG. */
    private static FMType image(Object image) {
        boolean png = image instanceof BufferedImage
                && ((BufferedImage) image).getType() == BufferedImage.TYPE_INT_ARGB;
        String extension = png ? "png" : "jpg";
        try {
            byte[] bytes = png ? ImageCodec.encode((RenderedImage) image, "png") : jpeg(image);
            return FMBinary.fmBinaryForData(bytes, "image." + extension, null);
        } catch (IOException | RuntimeException e) {
            log.log(Level.INFO, "Unable to convert " + image + " to byte array", e);
            return null;
        }
    }

    /**
     * JPEG has no alpha channel, and ImageIO writes only rendered images: anything else is
     * drawn over white first, as a viewer would show it.
     */
    private static byte[] jpeg(Object image) throws IOException {
        if (image instanceof RenderedImage && !((RenderedImage) image).getColorModel().hasAlpha()) {
            return ImageCodec.encode((RenderedImage) image, "jpg");
        }
        if (image instanceof BufferedImage) {
            return ImageCodec.jpegPreview((BufferedImage) image);
        }
        if (!(image instanceof Image)) {
            return ImageCodec.encode((RenderedImage) image, "jpg");
        }
        Image picture = (Image) image;
        int width = picture.getWidth(null);
        int height = picture.getHeight(null);
        if (width <= 0 || height <= 0) {
            throw new IOException("The image has no known size yet");
        }
        BufferedImage drawn = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        Graphics2D graphics = drawn.createGraphics();
        try {
            graphics.drawImage(picture, 0, 0, null);
        } finally {
            graphics.dispose();
        }
        return ImageCodec.jpegPreview(drawn);
    }

    /** Rows by carriage returns; an element that is itself an array is one tab-separated row. */
    private static String joined(Object array, String separator) {
        StringBuilder out = new StringBuilder();
        int length = Array.getLength(array);
        for (int i = 0; i < length; i++) {
            if (i > 0) {
                out.append(separator);
            }
            Object element = Array.get(array, i);
            if (element != null && element.getClass().isArray()) {
                out.append(joined(element, "\t"));
            } else {
                out.append(element);
            }
        }
        return out.toString();
    }
}
