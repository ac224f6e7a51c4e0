package com.kivro.plinth.startup;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.logging.Level;
import java.util.logging.Logger;
import java.util.prefs.Preferences;

/**
 * Work that used to slow the first call and now waits for its answer, on a thread of its own:
 * the preferences machinery is made ready, and the class-data archive is made when asked for.
 */
public final class AfterStartup implements Runnable {
    private static final Logger log = Logger.getLogger(AfterStartup.class.getName());
    /** A plug-in that is never called still gets its follow-up work, this long after init. */
    private static final long LONGEST_WAIT_SECONDS = 10;
    private static final CountDownLatch firstCallAnswered = new CountDownLatch(1);
    private static boolean started;

    private final String archivePath;

    private AfterStartup(String archivePath) {
        this.archivePath = archivePath;
    }

    /** Once per VM; a null or empty path asks for no archive. */
    public static synchronized void begin(String archivePath) {
        if (started) {
            return;
        }
        started = true;
        Thread thread = new Thread(new AfterStartup(archivePath), "Quillet after start-up");
        thread.setDaemon(true);
        // The system's loader, not the plug-in's: threads started from here (the preferences'
        // sync timer) outlive any one call and must not hold on to the plug-in's classes.
        thread.setContextClassLoader(ClassLoader.getSystemClassLoader());
        thread.setPriority(Thread.MIN_PRIORITY);
        thread.start();
    }

    /** Called when a function call has answered; cheap once the first has. */
    public static void callAnswered() {
        if (firstCallAnswered.getCount() != 0) {
            firstCallAnswered.countDown();
        }
    }

    @Override
    public void run() {
        try {
            firstCallAnswered.await(LONGEST_WAIT_SECONDS, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return;
        }
        warmPreferences();
        if (archivePath != null && !archivePath.isEmpty()) {
            ClassDataArchive.dump(archivePath);
        }
    }

    /**
     * The preferences' root node, its sync timer and exit hook are made here, once, by a thread
     * that runs no plug-in call, so code that uses preferences later finds them ready.
     */
    private static void warmPreferences() {
        try {
            Preferences.userRoot();
        } catch (RuntimeException | Error e) {
            log.log(Level.FINE, "Preferences are not available: {0}", e.toString());
        }
    }
}
