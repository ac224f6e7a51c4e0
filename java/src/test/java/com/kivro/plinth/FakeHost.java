package com.kivro.plinth;

import com.kivro.plinth.types.FMData;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** Stands in for the native host: records registrations and hands out in-memory data values. */
public class FakeHost implements HostServices {
    public final List<String> calls = new ArrayList<>();
    final Map<Long, FakeData> values = new HashMap<>();
    int clearMemoryCount;
    private long nextHandle = 1;

    @Override
    public synchronized void registerFunction(String pluginId, short functionId, String name, String signature,
            int minArgs, int maxArgs, int flags) {
        calls.add("register " + pluginId + " " + functionId + " " + signature + " " + minArgs + ".." + maxArgs);
    }

    @Override
    public synchronized void unregisterFunction(String pluginId, short functionId) {
        calls.add("unregister " + pluginId + " " + functionId);
    }

    @Override
    public synchronized void clearMemory() {
        clearMemoryCount++;
    }

    @Override
    public long threadWindowReference() {
        return 0;
    }

    @Override
    public long frontWindowReference() {
        return 0;
    }

    @Override
    public synchronized FMData wrapData(long handle, Thread owner) {
        FakeData data = values.get(handle);
        if (data == null) {
            throw new IllegalStateException("no value behind handle " + handle);
        }
        return data;
    }

    /** Makes a value and returns its handle. */
    synchronized long value(FakeData data) {
        long handle = nextHandle++;
        values.put(handle, data);
        return handle;
    }

    synchronized long[] arguments(String... texts) {
        long[] handles = new long[texts.length];
        for (int i = 0; i < texts.length; i++) {
            handles[i] = value(new FakeData(texts[i]));
        }
        return handles;
    }
}
