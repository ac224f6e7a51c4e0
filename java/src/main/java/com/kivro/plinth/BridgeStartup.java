package com.kivro.plinth;

import com.kivro.plinth.logging.HostedLogging;
import java.io.File;
import java.util.jar.JarFile;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * What the VM sets up once, before FileMaker's first message: the log, the natives bound to
 * the plug-in library, the plug-in class read from the payload, and the one bridge.
 */
final class BridgeStartup {
    private static final Logger log = Logger.getLogger(BridgeStartup.class.getName());

    private static PluginBridge sharedInstance;
    private static String pluginClassName;
    private static String bundlePath;
    private static String bridgeVersion;
    private static File pluginFile;
    private static File pluginJar;
    private static JarFile pluginJarFile;
    private static short applicationType = -1;
    private static File logFile;
    private static boolean nativesBound;

    private BridgeStartup() {
    }

    /** The bridge of this VM; the arguments count only for the first call. */
    static synchronized PluginBridge sharedInstance(String bundlePathString, String version, short application,
            String logpath) {
        if (sharedInstance != null) {
            return sharedInstance;
        }
        applicationType = application;
        bundlePath = bundlePathString;
        bridgeVersion = version;
        logFile = HostedLogging.chooseLogFile(logpath);
        HostedLogging.init(logFile, application);
        // A missing plug-in file goes to the host unlogged: the host logs the failure itself.
        BundleLayout.existingPluginFile(bundlePathString);
        try {
            BundleLayout layout = BundleLayout.resolve(bundlePathString);
            log.log(Level.CONFIG, "Loading dynamic library at {0}", layout.nativeLibrary);
            bindNatives(layout.nativeLibrary);
            log.log(Level.CONFIG, "Loading plugin jar at {0}", layout.pluginJar);
            pluginJar = layout.pluginJar;
            if (pluginClassName == null) {
                pluginClassName = BundleLayout.pluginClassName(layout.pluginJar);
            }
            log.log(Level.CONFIG, "Loading Plugin class named {0}", pluginClassName);
            Class<?> pluginClass = Class.forName(pluginClassName, true, BridgeStartup.class.getClassLoader());
            sharedInstance = new PluginBridge(pluginClass);
            pluginFile = layout.pluginFile;
            log.fine("PluginBridge loaded successfully");
        } catch (ClassNotFoundException e) {
            String message = "Unable to locate current directory context, or could not load plugin class: "
                    + e.getMessage();
            log.log(Level.SEVERE, message, e);
            throw new IllegalStateException(message, e);
        } catch (RuntimeException | Error e) {
            log.log(Level.SEVERE, String.valueOf(e), e);
            throw e;
        } finally {
            if (sharedInstance == null) {
                log.severe("PluginBridge initialization failed");
            }
        }
        return sharedInstance;
    }

    /**
     * Binds our natives to the plug-in library the host already loaded. Must run from a class
     * of the plug-in's class loader, and once per VM: the library stays bound to that loader.
     * Without the host (plain unit tests) there is nothing to bind.
     */
    private static void bindNatives(File library) {
        if (nativesBound || !library.isFile()) {
            return;
        }
        try {
            System.load(library.getAbsolutePath());
            nativesBound = true;
        } catch (UnsatisfiedLinkError e) {
            log.log(Level.SEVERE, "Could not bind the natives of " + library + "; FileMaker calls will fail", e);
        }
    }

    static synchronized void clearSharedInstance() {
        log.log(Level.WARNING, "{0} clearing sharedInstance", sharedInstance);
        sharedInstance = null;
        pluginClassName = null;
        bundlePath = null;
    }

    static short applicationType() {
        return applicationType;
    }

    static File pluginFile() {
        return pluginFile;
    }

    static File pluginJar() {
        return pluginJar;
    }

    static File logFile() {
        return logFile;
    }

    static JarFile pluginJarFile() {
        return pluginJarFile;
    }

    static void setPluginJarFile(JarFile archive) {
        pluginJarFile = archive;
    }

    /** The VM and bundle this bridge runs in, for the log and bug reports. */
    static String systemEnvironment() {
        String separator = System.lineSeparator();
        return "plugin bridge version " + bridgeVersion + separator
                + "bundlePath: " + bundlePath + separator
                + "jvm version: " + System.getProperty("java.version") + " from " + System.getProperty("java.home")
                + " - JAVA_JVM_VERSION is " + System.getenv("JAVA_JVM_VERSION") + separator
                + "Operating system info: " + System.getProperty("os.name") + " " + System.getProperty("os.version")
                + " running on " + System.getProperty("os.arch") + " architecture" + separator
                + "Temp directory: " + System.getProperty("java.io.tmpdir");
    }
}
