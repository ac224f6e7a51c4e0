package com.kivro.plinth.types;

/**
 * A FileMaker container: typed streams holding one item. Reading and building containers
 * from files, URLs and images comes with the container work; this is the handle and its
 * natives.
 */
public class FMBinary extends FMType {
    private final long cToken;
    private final FMData fmData;

    public FMBinary() {
        this.cToken = _createBinary();
        this.fmData = null;
    }

    FMBinary(long cToken, FMData fmData) {
        this.cToken = cToken;
        this.fmData = fmData;
    }

    public long getCToken() {
        return cToken;
    }

    public FMData getFmData() {
        return fmData;
    }

    public int getStreamCount() {
        return _getStreamCount(cToken);
    }

    public long getTotalSize() {
        return _getTotalSize(cToken);
    }

    @Override
    public void writeToData(FMData data) {
        data.setFMBinary(this);
    }

    @Override
    public String getAsString() {
        return super.toString();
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
