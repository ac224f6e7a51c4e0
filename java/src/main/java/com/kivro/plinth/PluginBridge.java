package com.kivro.plinth;

import com.kivro.plinth.clipboard.ClipboardType;
import com.kivro.plinth.clipboard.FileMakerClipboard;
import com.kivro.plinth.clipboard.InvalidClipboardException;
import com.kivro.plinth.functions.FunctionDiscovery;
import com.kivro.plinth.functions.FunctionRegistry;
import com.kivro.plinth.functions.PluginFunction;
import com.kivro.plinth.gui.DialogParenting;
import com.kivro.plinth.gui.GuiTaskRunner;
import com.kivro.plinth.gui.LookAndFeelSetup;
import com.kivro.plinth.gui.WindowNatives;
import com.kivro.plinth.logging.HostedLogging;
import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import java.io.File;
import java.util.List;
import java.util.jar.JarFile;
import java.util.logging.Level;
import java.util.logging.Logger;
import javax.swing.RepaintManager;

/**
 * The one object the native host talks to: FileMaker's messages and every function call
 * arrive here, and the natives are declared here. Each job behind them has a class of its own:
 * {@link BridgeStartup} (the VM's start-up), {@link FunctionCalls} (one call from arguments to
 * result), {@link FileMakerThread} (calls in progress and work queued for FileMaker's thread),
 * {@link ShutdownCleanup}, {@link NativeHost} and {@link NativeWindows} (the natives as
 * interfaces), {@link DialogParenting} (the toolkit's frames) and {@link FileMakerClipboard}.
 */
public class PluginBridge {
    public static final short VERSION_MIN = 4;
    public static final short VERSION_MAX = 255;
    public static final short VERSION_80 = 51;
    /** The interface version that 64-bit plug-ins belong to. */
    public static final short VERSION_64_BIT = 53;
    /**
     * The init answer: a 64-bit plug-in (the VM runs inside FileMaker's process, so its data
     * model is the plug-in's) answers the version of 64-bit plug-ins, a 32-bit one 51.
     */
    public static final short VERSION_CURRENT = is64BitProcess() ? VERSION_64_BIT : VERSION_80;
    public static final short BAD_VERSION = -1;
    public static final short DO_NOT_ENABLE = -2;

    private static boolean is64BitProcess() {
        String model = System.getProperty("sun.arch.data.model");
        if (model != null) {
            return model.equals("64");
        }
        return System.getProperty("os.arch", "").contains("64");
    }

    public static final int SCRIPT_HALT = 0;
    public static final int SCRIPT_EXIT = 1;
    public static final int SCRIPT_RESUME = 2;
    public static final int SCRIPT_PAUSE = 3;

    static final int CALLS_PER_GARBAGE_COLLECTION = FunctionCalls.CALLS_PER_GARBAGE_COLLECTION;
    private static final long EVENT_THREAD_WAIT_MS = 3000;
    private static final Logger log = Logger.getLogger(PluginBridge.class.getName());

    private final HostServices host;
    private final WindowNatives windows;
    private final GuiTaskRunner guiTasks;
    private FileMakerClipboard clipboard;
    private final Plugin thePlugin;
    private final FunctionRegistry registry;
    private final FileMakerThread fileMaker = new FileMakerThread();
    private final FunctionCalls calls;
    private volatile Thread mainThread;
    private short apiVersion;
    private short majorVersion = 11;
    private long instanceID;
    private boolean hasBeenInitialized;
    private volatile boolean isInShutdown;
    private boolean didInstallSecurityManager;

    PluginBridge(Class<?> pluginClass) {
        this(pluginClass, null, true);
    }

    /** With a null host the bridge talks to FileMaker through its natives. */
    PluginBridge(Class<?> pluginClass, HostServices host, boolean installSecurityManager) {
        this.host = host != null ? host : new NativeHost(this);
        this.windows = this.host instanceof WindowNatives ? (WindowNatives) this.host : new NativeWindows();
        DialogParenting<Frame> parenting = DialogParenting.forToolkit(new NativeWindows());
        this.guiTasks = new GuiTaskRunner(windows, parenting::setRootFrameParent, DialogParenting::startToolkit);
        this.registry = new FunctionRegistry(this.host);
        if (installSecurityManager) {
            didInstallSecurityManager = BridgeSecurityManager.install(this);
        }
        this.thePlugin = instantiate(pluginClass);
        if (thePlugin != null) {
            thePlugin.setPluginBridge(this);
        }
        this.calls = new FunctionCalls(this, thePlugin, registry, this.host, fileMaker, guiTasks);
    }

    private static Plugin instantiate(Class<?> pluginClass) {
        try {
            return (Plugin) pluginClass.getConstructor().newInstance();
        } catch (ReflectiveOperationException | ClassCastException e) {
            log.log(Level.SEVERE, "Could not create the plugin instance: " + e, e);
            return null;
        }
    }

    /** The bridge of this VM; the arguments count only for the first call (see {@link BridgeStartup}). */
    public static PluginBridge sharedInstance(String bundlePathString, String bridgeVersion, short applicationType,
            String logpath) {
        return BridgeStartup.sharedInstance(bundlePathString, bridgeVersion, applicationType, logpath);
    }

    static void clearSharedInstance() {
        BridgeStartup.clearSharedInstance();
    }

    // ---- FileMaker's messages ------------------------------------------------------------

    public short fmxInit(short apiVersion, String versionString, long instanceID, boolean unsafeCalls,
            long cStartScript, long cCurrentEnv) {
        short applicationType = BridgeStartup.applicationType();
        log.fine("fmxInit(" + apiVersion + ", " + applicationType + ", " + versionString + ", " + instanceID + ", "
                + unsafeCalls + ", " + cStartScript + ", " + cCurrentEnv + ")");
        this.apiVersion = apiVersion;
        this.instanceID = instanceID;
        this.majorVersion = parseMajorVersion(versionString);
        if (apiVersion < VERSION_MIN || apiVersion > VERSION_MAX) {
            return BAD_VERSION;
        }
        try {
            if (mainThread == null) {
                mainThread = Thread.currentThread();
            }
            if (!GraphicsEnvironment.isHeadless()) {
                LookAndFeelSetup.apply();
            }
            log.info("Creating shared PluginBridge instance / " + getSystemEnvironment());
            if (thePlugin == null) {
                throw new IllegalStateException("No plugin instance could be created");
            }
            log.config("Initialize " + thePlugin.getName());
            fileMaker.push(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
            try {
                thePlugin.setApplicationType(applicationType);
                if (!thePlugin.isVersionCompatible(apiVersion, applicationType)) {
                    return BAD_VERSION;
                }
                thePlugin.init(this);
                registerDiscoveredFunctions();
            } finally {
                fileMaker.pop();
            }
        } catch (RuntimeException | Error e) {
            log.log(Level.SEVERE, "Could not initialize plugin", e);
            throw e;
        }
        hasBeenInitialized = true;
        log.config("Return VERSION_CURRENT: " + VERSION_CURRENT);
        return VERSION_CURRENT;
    }

    /**
     * "Pro 11.0v3" gives 11. Only the digits before the first dot count, so version texts
     * with two dots ("19.0.1") read too; a text without digits means the oldest version, 11.
     */
    static short parseMajorVersion(String versionString) {
        String digits = versionString == null ? "" : versionString.replaceAll("[^0-9.]", "");
        int dot = digits.indexOf('.');
        String major = dot < 0 ? digits : digits.substring(0, dot);
        if (major.isEmpty()) {
            if (versionString != null) {
                log.warning("Could not read a major version from '" + versionString + "'; assuming 11");
            }
            return 11;
        }
        try {
            return Short.parseShort(major);
        } catch (NumberFormatException e) {
            log.warning("Could not read a major version from '" + versionString + "'; assuming 11");
            return 11;
        }
    }

    /** A later init in the same VM discovers again; registering a name again replaces its entry. */
    private void registerDiscoveredFunctions() {
        for (PluginFunction function : FunctionDiscovery.discover(thePlugin)) {
            registerFunction(function);
        }
    }

    public void fmxIdle(short idleState, boolean unsafeCalls, long cStartScript, long cCurrentEnv) {
        if (unsafeCalls || Thread.currentThread() != mainThread) {
            return;
        }
        try {
            fileMaker.push(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
            try {
                if (thePlugin instanceof IdleHandler) {
                    ((IdleHandler) thePlugin).doIdle(idleState);
                }
            } finally {
                fileMaker.pop();
            }
        } catch (ThreadDeath death) {
            throw death;
        } catch (Throwable t) {
            log.log(Level.SEVERE, "Uncaught exception in idle handler", t);
        }
    }

    /** A server session ended: the plug-in lets go of what it kept for it. Never throws into the host. */
    public void fmxSessionShutdown(long sessionId) {
        if (thePlugin == null) {
            return;
        }
        try {
            log.fine("Session " + sessionId + " shut down");
            thePlugin.sessionShutdown(sessionId);
        } catch (ThreadDeath death) {
            throw death;
        } catch (Throwable t) {
            log.log(Level.SEVERE, "Uncaught exception at the end of session " + sessionId, t);
        }
    }

    /** A file was closed in a server session; the plug-in keeps nothing per file yet. */
    public void fmxFileShutdown(long sessionId, long fileId) {
        if (log.isLoggable(Level.FINE)) {
            log.fine("File " + fileId + " of session " + sessionId + " shut down");
        }
    }

    public void fmxDoAppPreferences(boolean unsafeCalls, long cStartScript, long cCurrentEnv) {
        if (!(thePlugin instanceof Configurable)) {
            return;
        }
        if (GraphicsEnvironment.isHeadless()) {
            log.warning("Cannot show preferences in headless mode");
            return;
        }
        try {
            Runnable task = () -> {
                log.log(Level.CONFIG, "Configuring {0}", thePlugin.getName());
                fileMaker.push(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
                try {
                    ((Configurable) thePlugin).configure();
                } finally {
                    fileMaker.pop();
                }
            };
            long window = host.frontWindowReference();
            log.log(Level.FINE, "Configuring preferences from window " + window + " / {0}", windows.windowTitle(window));
            guiTasks.runTask(task, true, window);
        } catch (ThreadDeath death) {
            throw death;
        } catch (Throwable t) {
            log.log(Level.SEVERE, "Unexpected exception while displaying preferences", t);
        }
    }

    public void fmxShutdown(boolean unsafeCalls, long cStartScript, long cCurrentEnv) {
        try {
            isInShutdown = true;
            fileMaker.push(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
            try {
                if (thePlugin != null) {
                    thePlugin.shutdown();
                    registry.unregisterAll(pluginId());
                }
                log.info("Shutting down. Active threads: " + Thread.getAllStackTraces().keySet());
                ShutdownCleanup.closeJar(BridgeStartup.pluginJarFile());
                if (DialogParenting.isToolkitStarted()) {
                    log.info("Disposing root frame...");
                    finishedRootFrame();
                    log.info("Root frame is disposed");
                    RepaintManager.setCurrentManager(null);
                }
                ShutdownCleanup.releaseHostedClasses(didInstallSecurityManager);
                didInstallSecurityManager = false;
                ShutdownCleanup.awaitEventThreadEnd(EVENT_THREAD_WAIT_MS);
            } finally {
                fileMaker.pop();
            }
        } catch (RuntimeException | Error e) {
            log.log(Level.SEVERE, "Could not shut down plugin", e);
            throw e;
        }
        log.config("PluginBridge shutdown finished");
        HostedLogging.flush();
    }

    /** One FileMaker function call (see {@link FunctionCalls}). */
    public short doFunction(short functionID, long[] parameterTokens, long resultHolderCToken, boolean unsafeCalls,
            long cStartScript, long cCurrentEnv) {
        return calls.call(functionID, parameterTokens, resultHolderCToken, unsafeCalls, cStartScript, cCurrentEnv);
    }

    int getCallCounter() {
        return calls.callCounter();
    }

    int eventLoopDepth() {
        return guiTasks.eventLoopDepth();
    }

    private PluginContext lifecycleContext(boolean unsafeCalls, long cStartScript, long envCallback) {
        return new PluginContext(this, thePlugin, unsafeCalls, cStartScript, envCallback, 0, Thread.currentThread(),
                null);
    }

    // ---- For plug-ins: the toolkit, the clipboard, registration, FileMaker's thread -------

    /** Starts the GUI toolkit inside FileMaker's process; plug-ins call it before any toolkit use. */
    public static void initAwt() {
        DialogParenting.startToolkit();
    }

    /** Disposes of the frame that parents dialogs to FileMaker's window. */
    public static void finishedRootFrame() {
        DialogParenting.finishedToolkitRootFrame();
    }

    /** The frame dialogs take as their parent; null where FileMaker's window cannot be wrapped. */
    public static Frame getRootFrame() {
        return DialogParenting.toolkitRootFrame();
    }

    private synchronized FileMakerClipboard clipboard() {
        if (clipboard == null) {
            clipboard = new FileMakerClipboard(windows, majorVersion);
        }
        return clipboard;
    }

    /** The formats now on the clipboard, as decimal numbers. */
    public List<String> getClipboardFormats() {
        return clipboard().getClipboardFormats();
    }

    /** The first FileMaker format on the clipboard, layouts first, plain text last. */
    public String getBestFileMakerClipboardFormat() {
        return clipboard().getBestFileMakerClipboardFormat();
    }

    public String getClipboardFormatString(ClipboardType type) {
        return clipboard().getClipboardFormatString(type);
    }

    public static ClipboardType getClipboardType(String xml) throws InvalidClipboardException {
        return FileMakerClipboard.getClipboardType(xml);
    }

    public byte[] getClipboardData(String format, boolean isFileMaker) {
        return clipboard().getClipboardData(format, isFileMaker);
    }

    public void setClipboardData(String format, byte[] data, boolean isFileMaker, boolean clearExisting) {
        clipboard().setClipboardData(format, data, isFileMaker, clearExisting);
    }

    public void registerFunction(PluginFunction function) {
        registry.register(pluginId(), function);
    }

    public void unregisterFunction(short id) {
        registry.unregister(pluginId(), id);
    }

    FunctionRegistry getRegistry() {
        return registry;
    }

    private String pluginId() {
        return thePlugin.getShortId().toString();
    }

    /** The context of the innermost call; waits while FileMaker is not calling us. */
    public PluginContext getCurrentContext() {
        return fileMaker.awaitCurrent();
    }

    /** Runs the operation on FileMaker's thread and waits for it (see {@link FileMakerThread#execute}). */
    public void executeFileMakerOperation(FileMakerOperation operation) throws Exception {
        fileMaker.execute(operation);
    }

    /** Like {@link #executeFileMakerOperation} but from another thread returns at once. */
    public void queueFileMakerOperation(FileMakerOperation operation) {
        fileMaker.enqueue(operation);
    }

    /** Operations waiting for FileMaker's thread. */
    public int pendingOperations() {
        return fileMaker.pending();
    }

    /** The innermost call's context, or null when FileMaker is not calling us. */
    public PluginContext peekContext() {
        return fileMaker.peek();
    }

    int contextDepth() {
        return fileMaker.depth();
    }

    // ---- Information for plug-ins --------------------------------------------------------

    public static File getPluginFile() {
        return BridgeStartup.pluginFile();
    }

    public static File getPluginJar() {
        return BridgeStartup.pluginJar();
    }

    public static File getLogFile() {
        return BridgeStartup.logFile();
    }

    public static void setPluginJarFile(JarFile archive) {
        BridgeStartup.setPluginJarFile(archive);
    }

    /**
     * Always false: the version-8 library exists only in the macOS bundle, which this plug-in
     * does not ship; kept because plug-ins written for both ask for it.
     */
    public static boolean isVersion8Loaded() {
        return false;
    }

    public long getInstanceID() {
        return instanceID;
    }

    public short getApiVersion() {
        return apiVersion;
    }

    public short getMajorVersion() {
        return majorVersion;
    }

    public boolean hasBeenInitialized() {
        return hasBeenInitialized;
    }

    Plugin getThePlugin() {
        return thePlugin;
    }

    boolean isInShutdown() {
        return isInShutdown;
    }

    public String getSystemEnvironment() {
        return BridgeStartup.systemEnvironment();
    }

    @Override
    public String toString() {
        return "PluginBridge{instanceID=" + instanceID + "}";
    }

    // ---- Natives (their names are fixed by the plug-in library) ----------------------------

    native void _registerFunction(String pluginId, short functionId, String name, String prototype, int minArgs,
            int maxArgs, int flags);

    native void _unregisterFunction(String pluginId, short functionId);

    static native void _clearMemory();

    static native void _startEventLoop(long windowRef);

    static native void _stopEventLoop(long windowRef);

    static native long _getFrontWindowReference();

    static native long _getThreadWindowReference();

    static native void _enableWindow(long windowRef, boolean enable);

    static native boolean _setForegroundWindow(long windowRef);

    static native String _getWindowTitle(long windowRef);

    static native long _getWindowThreadId(long windowRef);

    static native boolean _isChildWindow(long windowRef);

    static native int[] _getAllClipboardFormatsWin(short majorVersion);

    static native int[] _getClipboardFormatsWin();

    static native byte[] _getClipboardData(int format);

    static native void _setClipboardData(int format, byte[] data, boolean clearExisting);
}
