package com.kivro.plinth;

import com.kivro.plinth.types.FMData;

/**
 * {@link HostServices} through the plug-in library's natives, which {@link PluginBridge}
 * declares; FileMaker data arrives bound to its call's thread.
 */
final class NativeHost implements HostServices {
    private final PluginBridge bridge;

    NativeHost(PluginBridge bridge) {
        this.bridge = bridge;
    }

    @Override
    public void registerFunction(String pluginId, short functionId, String name, String signature, int minArgs,
            int maxArgs, int flags) {
        bridge._registerFunction(pluginId, functionId, name, signature, minArgs, maxArgs, flags);
    }

    @Override
    public void unregisterFunction(String pluginId, short functionId) {
        bridge._unregisterFunction(pluginId, functionId);
    }

    @Override
    public void clearMemory() {
        PluginBridge._clearMemory();
    }

    @Override
    public long threadWindowReference() {
        return PluginBridge._getThreadWindowReference();
    }

    @Override
    public long frontWindowReference() {
        return PluginBridge._getFrontWindowReference();
    }

    @Override
    public FMData wrapData(long handle, Thread owner) {
        return new FMData(handle, owner);
    }
}
