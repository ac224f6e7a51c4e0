package com.kivro.plinth;

import com.kivro.plinth.gui.WindowNatives;

/** The window, event-loop and clipboard natives, which {@link PluginBridge} declares. */
final class NativeWindows implements WindowNatives {
    @Override
    public void startEventLoop(long windowRef) {
        PluginBridge._startEventLoop(windowRef);
    }

    @Override
    public void stopEventLoop(long windowRef) {
        PluginBridge._stopEventLoop(windowRef);
    }

    @Override
    public void enableWindow(long windowRef, boolean enable) {
        PluginBridge._enableWindow(windowRef, enable);
    }

    @Override
    public boolean setForegroundWindow(long windowRef) {
        return PluginBridge._setForegroundWindow(windowRef);
    }

    @Override
    public String windowTitle(long windowRef) {
        return PluginBridge._getWindowTitle(windowRef);
    }

    @Override
    public long windowThreadId(long windowRef) {
        return PluginBridge._getWindowThreadId(windowRef);
    }

    @Override
    public boolean isChildWindow(long windowRef) {
        return PluginBridge._isChildWindow(windowRef);
    }

    @Override
    public int[] allClipboardFormats(short majorVersion) {
        return PluginBridge._getAllClipboardFormatsWin(majorVersion);
    }

    @Override
    public int[] clipboardFormats() {
        return PluginBridge._getClipboardFormatsWin();
    }

    @Override
    public byte[] clipboardData(int format) {
        return PluginBridge._getClipboardData(format);
    }

    @Override
    public void setClipboardData(int format, byte[] data, boolean clearExisting) {
        PluginBridge._setClipboardData(format, data, clearExisting);
    }
}
