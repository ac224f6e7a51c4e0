package com.kivro.plinth.types;

import com.kivro.plinth.inputs.InputStreamInfo;
import java.io.IOException;
import java.io.InputStream;
import java.util.List;

/** What a container argument offers, stored data or a reference to a file alike. */
public interface FMBinaryInterface {
    List<QuadChar> getStreamTypes();

    QuadChar getBestQuadChar();

    InputStream getBestInputStream() throws IOException;

    String asString();

    InputStream getStreamForType(QuadChar type) throws IOException;

    long getTotalSize();

    void setSoundData(byte[] bytes);

    void addDataStream(byte[] bytes, QuadChar type);

    String getFileName();

    short getWidth();

    short getHeight();

    boolean isReference();

    InputStreamInfo getInputStreamInfo(Calculations context) throws IOException;
}
