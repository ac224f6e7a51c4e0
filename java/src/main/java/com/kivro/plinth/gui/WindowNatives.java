package com.kivro.plinth.gui;

/**
 * FileMaker's windows, the native event loop and the clipboard, as the GUI-task runner, dialog
 * parenting and clipboard access need them. The bridge implements it with its natives; tests
 * hand in a fake.
 */
public interface WindowNatives {
    /** Runs a native event loop on the calling thread until it is stopped. */
    void startEventLoop(long windowRef);

    void stopEventLoop(long windowRef);

    void enableWindow(long windowRef, boolean enable);

    boolean setForegroundWindow(long windowRef);

    String windowTitle(long windowRef);

    long windowThreadId(long windowRef);

    boolean isChildWindow(long windowRef);

    /** FileMaker's formats: script, script step, field, table, layout, custom function. */
    int[] allClipboardFormats(short majorVersion);

    int[] clipboardFormats();

    byte[] clipboardData(int format);

    void setClipboardData(int format, byte[] data, boolean clearExisting);

    /** "handle / title / thread ID: id / is child: flag", for the log. */
    default String describe(long windowRef) {
        return windowRef + " / " + windowTitle(windowRef) + " / thread ID: " + windowThreadId(windowRef)
                + " / is child: " + isChildWindow(windowRef);
    }
}
