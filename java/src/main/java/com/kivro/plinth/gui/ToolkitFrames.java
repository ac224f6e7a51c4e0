package com.kivro.plinth.gui;

import java.awt.Frame;
import java.lang.reflect.Method;
import java.util.logging.Logger;
import javax.swing.JOptionPane;

/**
 * The toolkit's side of dialog parenting and start-up. Only the Windows toolkit can wrap a
 * native window in a frame; elsewhere dialogs have no FileMaker parent and are centred on the
 * screen instead, which the log says once.
 */
public final class ToolkitFrames implements DialogParenting.FrameFactory<Frame> {
    private static final Logger log = Logger.getLogger(ToolkitFrames.class.getName());
    private static final String EMBEDDED_FRAME = "sun.awt.windows.WEmbeddedFrame";
    private static final String WINDOWS_TOOLKIT = "sun.awt.windows.WToolkit";
    private boolean loggedNoEmbedding;

    static boolean isWindows() {
        return System.getProperty("os.name", "").contains("Windows");
    }

    @Override
    public Frame wrap(long windowRef) throws Exception {
        if (!isWindows()) {
            if (!loggedNoEmbedding) {
                log.info("No embedded frame for FileMaker's window " + windowRef
                        + " on this platform; dialogs open without a FileMaker parent");
                loggedNoEmbedding = true;
            }
            return null;
        }
        Frame frame = (Frame) Class.forName(EMBEDDED_FRAME).getConstructor(long.class).newInstance(windowRef);
        frame.pack();
        Method bounds = frame.getClass().getMethod("setBoundsPrivate", int.class, int.class, int.class, int.class);
        bounds.invoke(frame, 300, 300, 0, 0);
        frame.setVisible(true);
        return frame;
    }

    @Override
    public void makeDefaultParent(Frame frame) {
        JOptionPane.setRootFrame(frame);
    }

    @Override
    public void dispose(Frame frame) {
        frame.dispose();
    }

    /** Starts the toolkit for embedding inside FileMaker's process (Windows only). */
    public static void embeddedInit() throws Exception {
        if (isWindows()) {
            Class.forName(WINDOWS_TOOLKIT).getMethod("embeddedInit").invoke(null);
        } else {
            log.config("The toolkit needs no embedding set-up on " + System.getProperty("os.name"));
        }
    }
}
