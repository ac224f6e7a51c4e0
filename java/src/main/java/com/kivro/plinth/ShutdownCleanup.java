package com.kivro.plinth;

import java.io.IOException;
import java.lang.reflect.Field;
import java.util.Set;
import java.util.jar.JarFile;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * What shutting down leaves behind: nothing that would keep the plug-in's class loader alive
 * once FileMaker lets go of us, and no event thread still running our classes.
 */
final class ShutdownCleanup {
    private static final Logger log = Logger.getLogger(ShutdownCleanup.class.getName());

    private ShutdownCleanup() {
    }

    static void closeJar(JarFile archive) {
        if (archive == null) {
            return;
        }
        try {
            archive.close();
        } catch (IOException e) {
            log.log(Level.WARNING, "Could not close the pluginJarFile", e);
        }
    }

    /** Drops the runtime's references to our classes; the security manager only if we installed it. */
    static void releaseHostedClasses(boolean removeSecurityManager) {
        clearNetworkAccessHook();
        System.setIn(null);
        if (removeSecurityManager) {
            BridgeSecurityManager.remove();
        }
        Thread.currentThread().setContextClassLoader(null);
    }

    /** Older runtimes keep a network hook that pins our loader; newer ones hide it from us. */
    private static void clearNetworkAccessHook() {
        try {
            Field hook = Class.forName("sun.misc.SharedSecrets").getDeclaredField("javaNetAccess");
            hook.setAccessible(true);
            hook.set(null, null);
        } catch (ReflectiveOperationException | RuntimeException e) {
            log.fine("No network-access hook to clear on this runtime: " + e);
        }
    }

    /** Waits for the GUI event thread so its classes are not pulled away while it still runs. */
    static void awaitEventThreadEnd(long limitMs) {
        long start = System.currentTimeMillis();
        try {
            while (true) {
                Set<Thread> threads = Thread.getAllStackTraces().keySet();
                long waited = System.currentTimeMillis() - start;
                if (threads.stream().noneMatch(t -> t.toString().contains("AWT-EventQueue"))) {
                    log.info("Event Dispatch Thread took " + waited + "ms to stop. Active threads: " + threads);
                    return;
                }
                if (waited > limitMs) {
                    log.warning("EventDispatch thread did not stop after " + waited
                            + "ms; exiting anyway. Active threads: " + threads);
                    return;
                }
                Thread.sleep(100);
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            log.warning("Thread was interrupted while waiting for EventDispatch thread to finish");
        }
    }
}
