package com.kivro.plinth;

import com.kivro.plinth.types.FMData;

/**
 * What the bridge needs from the native host. The real implementation calls the bridge's
 * natives; tests hand in a fake so the bridge's logic runs without FileMaker.
 */
public interface HostServices {
    void registerFunction(String pluginId, short functionId, String name, String signature, int minArgs,
            int maxArgs, int flags);

    void unregisterFunction(String pluginId, short functionId);

    /** Frees every FileMaker object the natives made for us during the call. */
    void clearMemory();

    long threadWindowReference();

    long frontWindowReference();

    /** Wraps a FileMaker data value that belongs to the call on {@code owner}. */
    FMData wrapData(long handle, Thread owner);
}
