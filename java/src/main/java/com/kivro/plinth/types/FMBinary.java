package com.kivro.plinth.types;

import com.kivro.plinth.codecs.FileNameStream;
import com.kivro.plinth.codecs.ImageCodec;
import com.kivro.plinth.inputs.InputSources;
import com.kivro.plinth.inputs.InputStreamInfo;
import java.awt.Dimension;
import java.awt.image.BufferedImage;
import java.awt.image.RenderedImage;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.net.URL;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * A FileMaker container: one item as typed streams (the data, its file name, and for
 * images the pixel size and a JPEG preview). Stream data is read from FileMaker on demand
 * through {@link FMContainerInputStream}, never copied as a whole.
 */
public class FMBinary extends FMType implements FMBinaryInterface {
    private static final Logger log = Logger.getLogger(FMBinary.class.getName());
    private static final List<QuadChar> BEST_ORDER = List.of(QuadChar.ImageTIFF, QuadChar.ImagePDF,
            QuadChar.ImagePICT, QuadChar.ImageGIF, QuadChar.ImagePng, QuadChar.FileData, QuadChar.ImageJPEG);
    static final int MAX_IMAGE_DIMENSION = 32767;
    private static final int READ_BLOCK = 8192;

    private final long cToken;
    private final FMData fmData;
    private List<QuadChar> streamTypes;

    public FMBinary() {
        this.cToken = _createBinary();
        this.fmData = null;
    }

    public FMBinary(long cToken, FMData fmData) {
        this.cToken = cToken;
        this.fmData = fmData;
    }

    public long getCToken() {
        return cToken;
    }

    public FMData getFmData() {
        return fmData;
    }

    // ---- Factories ---------------------------------------------------------------------

    public static FMBinary fmBinaryForFile(File file) throws IOException {
        return fmBinaryForFile(file, null);
    }

    public static FMBinary fmBinaryForFile(File file, String name) throws IOException {
        log.info("Creating container for file " + file);
        try (InputStream in = new FileInputStream(file)) {
            return fmBinaryForData(in, name == null ? file.getName() : name, null, file.length());
        }
    }

    public static FMBinary fmBinaryForUrl(URL url) throws IOException {
        InputStreamInfo info = InputSources.forUrl(url);
        return fmBinaryForData(info.getStream(), info.getName(), info.getContentType(), info.getLength());
    }

    public static FMBinary fmBinaryForData(InputStream stream, String name) throws IOException {
        return fmBinaryForData(stream, name, null, -1);
    }

    public static FMBinary fmBinaryForData(InputStream stream, String name, long length) throws IOException {
        return fmBinaryForData(stream, name, null, length);
    }

    public static FMBinary fmBinaryForData(InputStream stream, String name, String mimeType, long length)
            throws IOException {
        return fmBinaryForData(readAll(stream, length), name, mimeType);
    }

    /** Images get their pixel size and a JPEG preview; everything else is one FILE stream. */
    public static FMBinary fmBinaryForData(byte[] bytes, String name, String mimeType) {
        QuadChar type = mimeType == null ? null : QuadChar.forMimeType(mimeType);
        if (type == null) {
            type = QuadChar.forFilename(name);
        }
        FMBinary binary = new FMBinary();
        Dimension size = null;
        if (type.isImage()) {
            log.info("Calculating dimensions for image with length " + bytes.length);
            try {
                size = ImageCodec.dimensions(bytes);
                if (size == null) {
                    log.warning("Could not calculate image dimensions for " + name);
                }
            } catch (IOException | RuntimeException e) {
                log.log(Level.WARNING, "Could not calculate image dimensions for " + name, e);
            }
        }
        if (size != null) {
            log.fine("Returning " + type + " image with dimensions " + size.width + "x" + size.height);
            binary.addImageData(null, bytes, size.width, size.height, type);
        } else if (type == QuadChar.ImagePICT) {
            binary.addDataStream(bytes, QuadChar.ImagePICT);
        } else {
            binary.addDataStream(bytes, QuadChar.FileData);
        }
        binary.setFileName(name);
        return binary;
    }

    /** Encodes the image in the format its name ends with; sizes FileMaker cannot store fail. */
    public static FMBinary fmBinaryForImage(RenderedImage image, String name) throws IOException {
        if (image == null) {
            return null;
        }
        if (image.getWidth() > MAX_IMAGE_DIMENSION || image.getHeight() > MAX_IMAGE_DIMENSION) {
            throw new IllegalArgumentException("Image dimension(s) exceed maximum of " + MAX_IMAGE_DIMENSION
                    + " pixels");
        }
        String fileName = name == null || name.isEmpty() ? "image" : name;
        if (fileName.indexOf('.') < 0) {
            fileName += ".jpg";
        }
        FMBinary binary = new FMBinary();
        binary.setFileName(fileName);
        QuadChar type = QuadChar.forFilename(fileName);
        if (!type.isImage()) {
            throw new IllegalArgumentException("File " + fileName + " is not an image");
        }
        String format = fileName.substring(fileName.lastIndexOf('.') + 1);
        byte[] bytes = ImageCodec.encode(image, format);
        BufferedImage buffered = image instanceof BufferedImage ? (BufferedImage) image : null;
        binary.addImageData(buffered, bytes, image.getWidth(), image.getHeight(), type);
        return binary;
    }

    /** With a length, exactly that many bytes (a stream that ends early fails); else all of it. */
    static byte[] readAll(InputStream stream, long length) throws IOException {
        try (stream) {
            if (length >= 1) {
                if (length > Integer.MAX_VALUE - 8) {
                    throw new IOException("Content of " + length + " bytes is too large for a container");
                }
                byte[] bytes = new byte[(int) length];
                int at = 0;
                while (at < bytes.length) {
                    int read = stream.read(bytes, at, bytes.length - at);
                    if (read < 0) {
                        throw new IOException("The content ended after " + at + " of its declared " + length
                                + " bytes");
                    }
                    at += read;
                }
                return bytes;
            }
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] block = new byte[READ_BLOCK];
            int read;
            while ((read = stream.read(block)) >= 0) {
                out.write(block, 0, read);
            }
            return out.toByteArray();
        }
    }

    // ---- Streams -----------------------------------------------------------------------

    @Override
    public synchronized List<QuadChar> getStreamTypes() {
        if (streamTypes == null) {
            int count = _getStreamCount(cToken);
            List<QuadChar> types = new ArrayList<>(count);
            for (int i = 0; i < count; i++) {
                types.add(new QuadChar(_getTypeForIndex(cToken, i)));
            }
            streamTypes = Collections.unmodifiableList(types);
        }
        return streamTypes;
    }

    @Override
    public QuadChar getBestQuadChar() {
        List<QuadChar> types = getStreamTypes();
        if (types.isEmpty()) {
            return null;
        }
        for (QuadChar preferred : BEST_ORDER) {
            if (types.contains(preferred)) {
                return preferred;
            }
        }
        for (QuadChar type : types) {
            if (!type.equals(QuadChar.FileName) && !type.equals(QuadChar.ResourceFork)) {
                return type;
            }
        }
        return null;
    }

    /** Only containers FileMaker passed in have a best stream to read. */
    @Override
    public InputStream getBestInputStream() throws IOException {
        if (fmData == null || fmData.isEmpty()) {
            return null;
        }
        QuadChar best = getBestQuadChar();
        return best == null ? null : getStreamForType(best);
    }

    @Override
    public FMContainerInputStream getStreamForType(QuadChar type) {
        int index = getStreamTypes().indexOf(type);
        if (index < 0) {
            return null;
        }
        return new FMContainerInputStream(index);
    }

    @Override
    public long getTotalSize() {
        return _getTotalSize(cToken);
    }

    public int getStreamCount() {
        return _getStreamCount(cToken);
    }

    /** A container holds one stream per type: the old one goes first. */
    @Override
    public void addDataStream(byte[] bytes, QuadChar type) {
        String code = type.toString();
        _removeStream(cToken, code);
        _addStream(cToken, code, bytes.length, bytes);
        synchronized (this) {
            streamTypes = null;
        }
    }

    @Override
    public void setSoundData(byte[] bytes) {
        addDataStream(bytes, QuadChar.Sound);
    }

    /** The image bytes, its pixel size and, unless it is JPEG or GIF already, a JPEG preview. */
    public void addImageData(BufferedImage image, byte[] bytes, int width, int height, QuadChar type) {
        addDataStream(bytes, type);
        addSize(width, height);
        if (type.equals(QuadChar.ImageJPEG) || type.equals(QuadChar.ImageGIF)) {
            return;
        }
        try {
            BufferedImage source = image != null ? image : ImageCodec.decode(bytes);
            if (source == null) {
                log.warning("Unable to generate JPEG representation of image " + type);
                return;
            }
            log.fine("Adding additional image data by converting from " + type + " to JPEG");
            addDataStream(ImageCodec.jpegPreview(source), QuadChar.ImageJPEG);
            addSize(width, height);
        } catch (IOException | RuntimeException e) {
            log.log(Level.WARNING, "Unable to generate JPEG representation of image " + type, e);
        }
    }

    private void addSize(int width, int height) {
        if (width > 0 && height > 0) {
            addDataStream(new byte[] {(byte) (width >> 8), (byte) width, (byte) (height >> 8), (byte) height},
                    QuadChar.ImageSize);
        }
    }

    @Override
    public short getWidth() {
        return sizeField(0);
    }

    @Override
    public short getHeight() {
        return sizeField(2);
    }

    private short sizeField(int at) {
        byte[] size = readStream(QuadChar.ImageSize, 4);
        if (size == null || size.length < 4) {
            return -1;
        }
        return (short) (((size[at] & 0xFF) << 8) | (size[at + 1] & 0xFF));
    }

    /** Up to {@code limit} bytes of a stream, or null without that stream. */
    private byte[] readStream(QuadChar type, int limit) {
        FMContainerInputStream in = getStreamForType(type);
        if (in == null) {
            return null;
        }
        try (in) {
            return in.readNBytes(limit);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    // ---- File name ---------------------------------------------------------------------

    public void setFileName(String name) {
        addDataStream(FileNameStream.encode(name), QuadChar.FileName);
    }

    @Override
    public String getFileName() {
        byte[] stream = readStream(QuadChar.FileName, Integer.MAX_VALUE);
        return stream == null ? null : FileNameStream.decode(stream);
    }

    @Override
    public InputStreamInfo getInputStreamInfo(Calculations context) throws IOException {
        QuadChar best = getBestQuadChar();
        FMContainerInputStream stream = best == null ? null : getStreamForType(best);
        String name = getFileName();
        if (name == null) {
            try {
                String mimeType = best.getMimeType();
                name = "Untitled." + mimeType.substring(mimeType.indexOf('/') + 1);
                log.info("Unknown filename, using " + name);
            } catch (RuntimeException e) {
                name = "Untitled.jpg";
                log.warning("Unable to assign name for file, using " + name);
            }
        }
        return new InputStreamInfo(stream, name, stream == null ? 0 : stream.getLength(), null);
    }

    // ---- Values ------------------------------------------------------------------------

    @Override
    public boolean isReference() {
        return false;
    }

    /** The container value's text, read like a text argument; none for a container made here. */
    @Override
    public String asString() {
        return fmData == null ? null : PlainText.of(fmData);
    }

    @Override
    public void writeToData(FMData data) {
        data.setFMBinary(this);
    }

    @Override
    public String getAsString() {
        return super.toString();
    }

    /**
     * Reads one stream of the container straight from FileMaker, in the size the caller
     * asks for.
     */
    public final class FMContainerInputStream extends InputStream {
        private final int whichStream;
        private final long length;
        private long streamPosition;
        private final byte[] single = new byte[1];

        FMContainerInputStream(int whichStream) {
            this.whichStream = whichStream;
            this.length = _getSize(cToken, whichStream) & 0xFFFFFFFFL;
        }

        @Override
        public int read() {
            return read(single, 0, 1) < 0 ? -1 : single[0] & 0xFF;
        }

        @Override
        public int read(byte[] buffer, int offset, int count) {
            if (buffer == null || offset < 0 || count < 0 || offset > buffer.length - count) {
                throw new IllegalArgumentException("Unable to read binary data.");
            }
            if (buffer.length == 0 || streamPosition >= length) {
                return -1;
            }
            int amount = (int) Math.min(count, length - streamPosition);
            if (amount == 0) {
                return 0;
            }
            if (offset == 0) {
                _getData(cToken, whichStream, (int) streamPosition, amount, buffer);
            } else {
                byte[] temporary = new byte[amount];
                _getData(cToken, whichStream, (int) streamPosition, amount, temporary);
                System.arraycopy(temporary, 0, buffer, offset, amount);
            }
            streamPosition += amount;
            return amount;
        }

        @Override
        public int available() {
            return (int) Math.min(Integer.MAX_VALUE, length - streamPosition);
        }

        @Override
        public long skip(long n) {
            if (n <= 0) {
                return 0;
            }
            long skipped = Math.min(n, length - streamPosition);
            streamPosition += skipped;
            return skipped;
        }

        @Override
        public boolean markSupported() {
            return false;
        }

        @Override
        public synchronized void reset() {
            streamPosition = 0;
        }

        public long getLength() {
            return length;
        }
    }

    private native long _createBinary();

    private native int _getStreamCount(long cToken);

    private native long _getTotalSize(long cToken);

    private native int _getSize(long cToken, int index);

    private native String _getTypeForIndex(long cToken, int index);

    private native void _getData(long cToken, int index, int offset, int count, byte[] destination);

    private native void _addStream(long cToken, String type, int count, byte[] source);

    private native void _removeStream(long cToken, String type);

    private native void _removeAllStreams(long cToken);
}
