package com.kivro.plinth.gui;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * FileMaker's window and clipboard as the natives would answer, with an event loop that waits
 * until it is stopped the way the native one does (one shared counter).
 */
public class FakeWindows implements WindowNatives {
    public final List<String> calls = new ArrayList<>();
    public final Map<Integer, byte[]> clipboard = new LinkedHashMap<>();
    boolean enabled = true;
    public long foreground;
    /** Loops still to end at once, without a stop, as a failing native loop does. */
    int loopsEndingEarly;
    private int loopCounter;

    @Override
    public void startEventLoop(long windowRef) {
        synchronized (this) {
            calls.add("start loop");
            if (loopsEndingEarly > 0) {
                // Ended by a failed step: the native loop takes its own count back.
                loopsEndingEarly--;
                return;
            }
            loopCounter++;
            while (loopCounter != 0) {
                try {
                    wait();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return;
                }
            }
        }
    }

    @Override
    public synchronized void stopEventLoop(long windowRef) {
        calls.add("stop loop");
        loopCounter--;
        notifyAll();
    }

    @Override
    public synchronized void enableWindow(long windowRef, boolean enable) {
        calls.add((enable ? "enable " : "disable ") + windowRef);
        enabled = enable;
    }

    @Override
    public synchronized boolean setForegroundWindow(long windowRef) {
        calls.add("front " + windowRef);
        foreground = windowRef;
        return true;
    }

    @Override
    public String windowTitle(long windowRef) {
        return "Invoices";
    }

    @Override
    public long windowThreadId(long windowRef) {
        return 7;
    }

    @Override
    public boolean isChildWindow(long windowRef) {
        return false;
    }

    @Override
    public int[] allClipboardFormats(short majorVersion) {
        return new int[] {0xC001, 0xC002, 0xC003, 0xC004, majorVersion >= 12 ? 0xC006 : 0xC005, 0xC007};
    }

    @Override
    public synchronized int[] clipboardFormats() {
        return clipboard.keySet().stream().mapToInt(Integer::intValue).toArray();
    }

    /** Whole blocks of 8 bytes, as the clipboard hands them out. */
    @Override
    public synchronized byte[] clipboardData(int format) {
        byte[] data = clipboard.get(format);
        return data == null ? new byte[0] : java.util.Arrays.copyOf(data, (data.length + 7) / 8 * 8);
    }

    @Override
    public synchronized void setClipboardData(int format, byte[] data, boolean clearExisting) {
        calls.add("set " + format + " " + data.length + (clearExisting ? " clearing" : ""));
        if (clearExisting) {
            clipboard.clear();
        }
        clipboard.put(format, data.clone());
    }
}
