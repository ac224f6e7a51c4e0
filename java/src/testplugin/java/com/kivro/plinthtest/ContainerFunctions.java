package com.kivro.plinthtest;

import com.kivro.plinth.FMFunction;
import com.kivro.plinth.types.FMBinary;
import com.kivro.plinth.types.FMBinaryInterface;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.QuadChar;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import javax.imageio.ImageIO;

/** Test functions for containers: building them, reading their streams, names and sizes. */
public abstract class ContainerFunctions extends ValueFunctions {
    /**
     * A container built here: "png" (a 4x3 image), "bytes" (a small document), "image" (too
     * wide to store), "alpha" (3x2 pixels, half of them transparent, encoded by the name).
     */
    @FMFunction(prototype = "kind ; name")
    public FMBinary PlinthTestBuildContainer(String kind, String name) throws IOException {
        switch (kind) {
            case "png":
                return FMBinary.fmBinaryForData(pngBytes(4, 3), name, null);
            case "bytes":
                return FMBinary.fmBinaryForData("not really a document".getBytes(StandardCharsets.UTF_8), name, null);
            case "image":
                return FMBinary.fmBinaryForImage(new BufferedImage(40000, 1, BufferedImage.TYPE_BYTE_GRAY), name);
            case "alpha":
                return FMBinary.fmBinaryForImage(halfBlue(3, 2), name);
            case "short":
                // Six bytes promised, three delivered.
                return FMBinary.fmBinaryForData(new ByteArrayInputStream(new byte[] {'a', 'b', 'c'}), name, 6);
            case "long":
                // No length given: read to the end, past the first 8192-byte block.
                return FMBinary.fmBinaryForData(new ByteArrayInputStream(new byte[20000]), name);
            default:
                throw new IllegalArgumentException("unknown kind " + kind);
        }
    }

    /** Builds a container and reads its streams, best stream, name and size back through FileMaker. */
    @FMFunction(prototype = "kind ; name")
    public FMText PlinthTestContainerRoundTrip(String kind, String name) throws IOException {
        return new FMText(describe(PlinthTestBuildContainer(kind, name)));
    }

    /** Streams, best stream, file name and pixel size of a container argument. */
    public FMText PlinthTestContainerInfo(FMBinary container) {
        return new FMText(container == null ? "null" : describe(container));
    }

    public FMText PlinthTestContainerInterface(FMBinaryInterface container) {
        if (container == null) {
            return new FMText("null");
        }
        return new FMText(container.getClass().getSimpleName() + " " + container.getStreamTypes() + " best="
                + container.getBestQuadChar() + " name=" + container.getFileName());
    }

    private static String describe(FMBinary container) {
        return container.getStreamTypes() + " best=" + container.getBestQuadChar() + " name="
                + container.getFileName() + " size=" + container.getWidth() + "x" + container.getHeight();
    }

    /** The best stream's bytes as single-byte reads, the way a careless reader would take them. */
    public FMText PlinthTestFirstBytes(FMBinary container) throws IOException {
        StringBuilder out = new StringBuilder();
        try (InputStream in = container.getBestInputStream()) {
            for (int i = 0; i < 4; i++) {
                out.append(i == 0 ? "" : ",").append(in.read());
            }
        }
        return new FMText(out.toString());
    }

    /** Reads the best stream to its end in 64 KB blocks; answers the byte count. */
    public FMText PlinthTestConsume(FMBinary container) throws IOException {
        long total = 0;
        byte[] block = new byte[65536];
        try (InputStream in = container.getBestInputStream()) {
            int read;
            while ((read = in.read(block, 0, block.length)) >= 0) {
                total += read;
            }
        }
        return new FMText(String.valueOf(total));
    }

    /**
     * Walks the best stream of a container argument through every reader operation: a block
     * read into the middle of a buffer, skips, the end, a reset and the argument errors.
     */
    public FMText PlinthTestReaderWalk(FMBinary container) throws IOException {
        FMBinary.FMContainerInputStream in = (FMBinary.FMContainerInputStream) container.getBestInputStream();
        StringBuilder out = new StringBuilder().append(in.getLength()).append(' ').append(in.available());
        byte[] buffer = new byte[6];
        int read = in.read(buffer, 2, 3);
        out.append(' ').append(read).append(':').append(buffer[1]).append(',').append(buffer[2] & 0xFF).append(',')
                .append(buffer[3]).append(',').append(buffer[4]).append(',').append(buffer[5]);
        out.append(' ').append(in.skip(-1)).append(' ').append(in.skip(100)).append(' ').append(in.available());
        out.append(' ').append(in.read()).append(' ').append(in.read(buffer, 0, 4));
        in.reset();
        out.append(' ').append(in.read()).append(' ').append(in.read(new byte[0], 0, 0));
        for (Runnable misuse : new Runnable[] {() -> in.read(null, 0, 1), () -> in.read(buffer, -1, 1),
            () -> in.read(buffer, 0, -1), () -> in.read(buffer, 0, 7)}) {
            try {
                misuse.run();
                out.append(" accepted");
            } catch (IllegalArgumentException e) {
                out.append(" | ").append(e.getMessage());
            }
        }
        return new FMText(out.toString());
    }

    /** Adds a stream to a copy of the argument and returns it. */
    @FMFunction(prototype = "container ; type ; text")
    public FMBinary PlinthTestAddStream(FMBinary container, String type, String text) {
        container.addDataStream(text.getBytes(StandardCharsets.UTF_8), new QuadChar(type));
        return container;
    }

    static byte[] pngBytes(int width, int height) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(halfBlue(width, height), "png", out);
        return out.toByteArray();
    }

    /** Blue on the left half, transparent on the right. */
    private static BufferedImage halfBlue(int width, int height) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        Graphics2D graphics = image.createGraphics();
        graphics.setColor(Color.BLUE);
        graphics.fillRect(0, 0, width / 2, height);
        graphics.dispose();
        return image;
    }
}
