package com.kivro.plinth.gui;

import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import java.util.HashMap;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Makes FileMaker's front window the parent of our dialogs through a toolkit frame that wraps
 * the native window, one frame per FileMaker window, kept for reuse. The VM's toolkit has one
 * such parenting, with its start-up, at the end of this class.
 *
 * @param <F> the toolkit frame type
 */
public final class DialogParenting<F> {
    /** Wraps native windows in toolkit frames and makes one the parent of option-pane dialogs. */
    public interface FrameFactory<F> {
        /** A frame wrapping the native window, or null where the platform has none. */
        F wrap(long windowRef) throws Exception;

        void makeDefaultParent(F frame);

        void dispose(F frame);
    }

    private static final Logger log = Logger.getLogger(DialogParenting.class.getName());

    private final FrameFactory<F> factory;
    private final WindowNatives windows;
    private long frontWindowRef;
    private F embeddedFrame;
    private final Map<Long, F> rootFrames = new HashMap<>(2);

    public DialogParenting(FrameFactory<F> factory, WindowNatives windows) {
        this.factory = factory;
        this.windows = windows;
    }

    synchronized long frontWindowRef() {
        return frontWindowRef;
    }

    public synchronized F embeddedFrame() {
        return embeddedFrame;
    }

    public synchronized void setRootFrameParent(long currentWindow) {
        log.fine("FrontWindowRef is " + frontWindowRef + " / Current window is " + currentWindow);
        if (currentWindow == frontWindowRef) {
            return;
        }
        try {
            log.fine("Current window changed from  " + frontWindowRef + "  to " + currentWindow
                    + "; setting root frame parent");
            log.fine(": Setting root frame to window " + windows.describe(currentWindow));
            frontWindowRef = currentWindow;
            F frame = rootFrames.get(currentWindow);
            if (frame == null) {
                frame = factory.wrap(currentWindow);
                if (frame != null) {
                    rootFrames.put(currentWindow, frame);
                }
            }
            embeddedFrame = frame;
            factory.makeDefaultParent(frame);
        } catch (Exception | LinkageError e) {
            log.log(Level.WARNING, "Could not set the parent for the root frame, modal dialogs will not work correctly",
                    e);
        }
    }

    public synchronized void finishedRootFrame() {
        log.fine("Disposing embeddedFrame");
        try {
            if (embeddedFrame != null) {
                factory.dispose(embeddedFrame);
                rootFrames.values().remove(embeddedFrame);
            }
            embeddedFrame = null;
            frontWindowRef = 0;
            factory.makeDefaultParent(null);
        } catch (RuntimeException | LinkageError e) {
            log.log(Level.WARNING, "Could not dispose of root frame", e);
        }
    }

    synchronized int cachedFrames() {
        return rootFrames.size();
    }

    // ---- The VM's toolkit --------------------------------------------------------------

    private static DialogParenting<Frame> toolkit;
    private static volatile boolean toolkitStarted;

    /** The parenting of the VM's toolkit dialogs; the first caller's natives serve every later one. */
    public static synchronized DialogParenting<Frame> forToolkit(WindowNatives windows) {
        if (toolkit == null) {
            toolkit = new DialogParenting<>(new ToolkitFrames(), windows);
        }
        return toolkit;
    }

    /** Starts the GUI toolkit inside FileMaker's process; plug-ins call it before any toolkit use. */
    public static synchronized void startToolkit() {
        if (toolkitStarted || GraphicsEnvironment.isHeadless()) {
            return;
        }
        try {
            ToolkitFrames.embeddedInit();
            log.info("Initialized AWT successfully from " + Thread.currentThread());
        } catch (Exception | LinkageError e) {
            throw new IllegalStateException("Could not initialize AWT", e);
        }
        toolkitStarted = true;
    }

    public static boolean isToolkitStarted() {
        return toolkitStarted;
    }

    /** The frame dialogs take as their parent; null where FileMaker's window cannot be wrapped. */
    public static Frame toolkitRootFrame() {
        DialogParenting<Frame> parenting = toolkitParenting();
        return parenting == null ? null : parenting.embeddedFrame();
    }

    /** Disposes of the frame that parents dialogs to FileMaker's window. */
    public static void finishedToolkitRootFrame() {
        DialogParenting<Frame> parenting = toolkitParenting();
        if (parenting != null) {
            parenting.finishedRootFrame();
        }
    }

    private static synchronized DialogParenting<Frame> toolkitParenting() {
        return toolkit;
    }
}
