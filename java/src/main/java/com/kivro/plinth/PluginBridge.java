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
import com.kivro.plinth.gui.ToolkitFrames;
import com.kivro.plinth.gui.WindowNatives;
import com.kivro.plinth.logging.HostedLogging;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMType;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import java.io.File;
import java.io.IOException;
import java.lang.reflect.Field;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.jar.JarFile;
import java.util.logging.Level;
import java.util.logging.Logger;
import javax.swing.JOptionPane;
import javax.swing.RepaintManager;

/**
 * The one object the native host talks to: FileMaker's messages and every function call
 * arrive here. Owns the plug-in, its registered functions, the stack of call contexts and
 * the queue of work waiting for FileMaker's thread.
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

    static final int CALLS_PER_GARBAGE_COLLECTION = 10000;
    private static final long EVENT_THREAD_WAIT_MS = 3000;
    private static final Logger log = Logger.getLogger(PluginBridge.class.getName());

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
    private static volatile boolean isAwtInitialized;
    private static final DialogParenting<Frame> dialogParenting = new DialogParenting<>(new ToolkitFrames(),
            new NativeWindows());

    private final HostServices host;
    private final WindowNatives windows;
    private final GuiTaskRunner guiTasks;
    private FileMakerClipboard clipboard;
    private final Plugin thePlugin;
    private final FunctionRegistry registry;
    private final ContextStack currentContextStack = new ContextStack();
    private final OperationQueue operationQueue = new OperationQueue();
    private final List<PluginFunction> functionsToRegister = new ArrayList<>();
    private volatile Thread mainThread;
    private short apiVersion;
    private short majorVersion = 11;
    private long instanceID;
    private boolean hasBeenInitialized;
    private int callCounter;
    private Throwable lastErrorComplainedAbout;
    private volatile boolean isInShutdown;
    private boolean didInstallSecurityManager;

    PluginBridge(Class<?> pluginClass) {
        this(pluginClass, null, true);
    }

    /** With a null host the bridge talks to FileMaker through its natives. */
    PluginBridge(Class<?> pluginClass, HostServices host, boolean installSecurityManager) {
        this.host = host != null ? host : new NativeHost();
        this.windows = this.host instanceof WindowNatives ? (WindowNatives) this.host : new NativeWindows();
        this.guiTasks = new GuiTaskRunner(windows, dialogParenting::setRootFrameParent, PluginBridge::initAwt);
        this.registry = new FunctionRegistry(this.host);
        if (installSecurityManager) {
            didInstallSecurityManager = BridgeSecurityManager.install(this);
        }
        this.thePlugin = instantiate(pluginClass);
        if (thePlugin != null) {
            thePlugin.setPluginBridge(this);
        }
    }

    private static Plugin instantiate(Class<?> pluginClass) {
        try {
            return (Plugin) pluginClass.getConstructor().newInstance();
        } catch (ReflectiveOperationException | ClassCastException e) {
            log.log(Level.SEVERE, "Could not create the plugin instance: " + e, e);
            return null;
        }
    }

    // ---- Obtaining the bridge ------------------------------------------------------------

    /** The bridge of this VM; the arguments count only for the first call. */
    public static synchronized PluginBridge sharedInstance(String bundlePathString, String bridgeVersion,
            short applicationType, String logpath) {
        if (sharedInstance != null) {
            return sharedInstance;
        }
        PluginBridge.applicationType = applicationType;
        PluginBridge.bundlePath = bundlePathString;
        PluginBridge.bridgeVersion = bridgeVersion;
        logFile = HostedLogging.chooseLogFile(logpath);
        HostedLogging.init(logFile, applicationType);
        // A missing plug-in file goes to the host unlogged: the host logs the failure itself.
        BundleLayout.existingPluginFile(bundlePathString);
        try {
            BundleLayout layout = BundleLayout.resolve(bundlePathString);
            log.fine("Initializing WIN plugin");
            log.log(Level.CONFIG, "Loading dynamic library at {0}", layout.nativeLibrary);
            bindNatives(layout.nativeLibrary);
            log.log(Level.CONFIG, "Loading plugin jar at {0}", layout.pluginJar);
            pluginJar = layout.pluginJar;
            if (pluginClassName == null) {
                pluginClassName = BundleLayout.pluginClassName(layout.pluginJar);
            }
            log.log(Level.CONFIG, "Loading Plugin class named {0}", pluginClassName);
            Class<?> pluginClass = Class.forName(pluginClassName, true, PluginBridge.class.getClassLoader());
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

    // ---- FileMaker's messages ------------------------------------------------------------

    public short fmxInit(short apiVersion, String versionString, long instanceID, boolean unsafeCalls,
            long cStartScript, long cCurrentEnv) {
        log.fine("fmxInit(" + apiVersion + ", " + applicationType + ", " + versionString + ", " + instanceID + ", "
                + unsafeCalls + ", " + cStartScript + ", " + cCurrentEnv + ")");
        this.apiVersion = apiVersion;
        this.instanceID = instanceID;
        this.majorVersion = parseMajorVersion(versionString);
        if (apiVersion < VERSION_MIN || apiVersion > VERSION_MAX) {
            return BAD_VERSION;
        }
        if (apiVersion >= VERSION_80) {
            // Only the macOS bundle carries an extra version-8 library.
            log.config("version 8 lib is null, will not load");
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
            pushContext(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
            try {
                thePlugin.setApplicationType(applicationType);
                if (!thePlugin.isVersionCompatible(apiVersion, applicationType)) {
                    return BAD_VERSION;
                }
                thePlugin.init(this);
                registerDiscoveredFunctions();
            } finally {
                popContext();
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

    private void registerDiscoveredFunctions() {
        // A later init in the same VM discovers again; the old list must not be registered twice.
        functionsToRegister.clear();
        functionsToRegister.addAll(FunctionDiscovery.discover(thePlugin));
        for (PluginFunction function : functionsToRegister) {
            registerFunction(function);
        }
    }

    public void fmxIdle(short idleState, boolean unsafeCalls, long cStartScript, long cCurrentEnv) {
        if (unsafeCalls || Thread.currentThread() != mainThread) {
            return;
        }
        try {
            pushContext(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
            try {
                if (thePlugin instanceof IdleHandler) {
                    ((IdleHandler) thePlugin).doIdle(idleState);
                }
            } finally {
                popContext();
            }
        } catch (ThreadDeath death) {
            throw death;
        } catch (Throwable t) {
            log.log(Level.SEVERE, "Uncaught exception in idle handler", t);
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
                pushContext(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
                try {
                    ((Configurable) thePlugin).configure();
                } finally {
                    popContext();
                }
            };
            long window = host.frontWindowReference();
            log.log(Level.FINE, "Configuring preferences from window " + window + " / {0}", windows.windowTitle(window));
            runTask(task, true, window);
        } catch (ThreadDeath death) {
            throw death;
        } catch (Throwable t) {
            log.log(Level.SEVERE, "Unexpected exception while displaying preferences", t);
        }
    }

    public void fmxShutdown(boolean unsafeCalls, long cStartScript, long cCurrentEnv) {
        try {
            isInShutdown = true;
            pushContext(lifecycleContext(unsafeCalls, cStartScript, cCurrentEnv));
            try {
                if (thePlugin != null) {
                    thePlugin.shutdown();
                    registry.unregisterAll(pluginId());
                }
                log.info("Shutting down. Active threads: " + Thread.getAllStackTraces().keySet());
                closePluginJarFile();
                if (isAwtInitialized) {
                    log.info("Disposing root frame...");
                    finishedRootFrame();
                    log.info("Root frame is disposed");
                    RepaintManager.setCurrentManager(null);
                }
                releaseHostedClasses();
                awaitEventThreadEnd(EVENT_THREAD_WAIT_MS);
            } finally {
                popContext();
            }
        } catch (RuntimeException | Error e) {
            log.log(Level.SEVERE, "Could not shut down plugin", e);
            throw e;
        }
        log.config("PluginBridge shutdown finished");
        HostedLogging.flush();
    }

    private static void closePluginJarFile() {
        if (pluginJarFile == null) {
            return;
        }
        try {
            pluginJarFile.close();
        } catch (IOException e) {
            log.log(Level.WARNING, "Could not close the pluginJarFile", e);
        }
    }

    /** Drops what would keep the plug-in's class loader alive once FileMaker lets go of us. */
    private void releaseHostedClasses() {
        clearNetworkAccessHook();
        System.setIn(null);
        if (didInstallSecurityManager) {
            BridgeSecurityManager.remove();
            didInstallSecurityManager = false;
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

    // ---- Function calls ------------------------------------------------------------------

    /**
     * One FileMaker function call. Returns 0 also when the plug-in method failed (its result
     * is then "ERROR" and the failure its last error); other codes mean the framework failed.
     */
    public short doFunction(short functionID, long[] parameterTokens, long resultHolderCToken, boolean unsafeCalls,
            long cStartScript, long cCurrentEnv) {
        long start = System.currentTimeMillis();
        int resultCode = 0;
        PluginFunction function = null;
        try {
            function = registry.lookup(functionID);
            if (function == null) {
                throw new FMException(-3, "No function registered for code " + functionID);
            }
            logCallStart(function, parameterTokens);
            Thread thread = Thread.currentThread();
            FMData[] raw = new FMData[parameterTokens.length];
            for (int i = 0; i < raw.length; i++) {
                raw[i] = host.wrapData(parameterTokens[i], thread);
            }
            PluginContext context = new PluginContext(this, thePlugin, unsafeCalls, cStartScript, 0, cCurrentEnv,
                    thread, function);
            Object[] args;
            try {
                args = function.convertParams(raw, context);
            } catch (Exception e) {
                thePlugin.conversionFailed(function, e);
                throw e;
            }
            log.log(Level.FINER, "Created new PluginContext {0}", context);
            pushContext(context);
            try {
                runFunction(function, context, args);
                writeResult(context, function, host.wrapData(resultHolderCToken, thread));
                maybeShowErrorDialog(context);
            } finally {
                popContext();
            }
            countCall();
        } catch (FMException e) {
            log.log(Level.SEVERE, "FMException: " + e, e);
            resultCode = e.getErrorCode();
        } catch (ThreadDeath death) {
            log.severe("Received ThreadDeath: " + death);
            throw death;
        } catch (Throwable t) {
            log.log(Level.SEVERE, "Throwable: " + t, t);
            resultCode = -1;
        } finally {
            if (log.isLoggable(Level.FINE)) {
                log.fine("finished doFunction: " + (function == null ? functionID : function.getName()));
            }
            synchronized (currentContextStack) {
                if (currentContextStack.isEmpty()) {
                    host.clearMemory();
                }
            }
        }
        if (log.isLoggable(Level.FINE)) {
            log.fine("Plugin function completed in " + (System.currentTimeMillis() - start) + " milliseconds");
        }
        return (short) resultCode;
    }

    private void logCallStart(PluginFunction function, long[] parameterTokens) {
        if (!log.isLoggable(Level.FINE)) {
            return;
        }
        log.fine("=== doFunction " + function.getName() + " called on thread: " + Thread.currentThread().getName()
                + ", eventLoopDepth is " + guiTasks.eventLoopDepth() + " ===");
        log.log(Level.FINER, "{0} will invoke function {1} with {2} arguments",
                new Object[] {thePlugin.getName(), function.getName(), parameterTokens.length});
        if (log.isLoggable(Level.FINEST)) {
            StringBuilder tokens = new StringBuilder("Parameter tokens for call to " + function.getName() + ": ");
            for (int i = 0; i < parameterTokens.length; i++) {
                tokens.append(i == 0 ? "" : "; ").append('[').append(i).append("]=").append(parameterTokens[i]);
            }
            log.finest(tokens.toString());
        }
    }

    private void runFunction(PluginFunction function, PluginContext context, Object[] args) throws Exception {
        boolean gui = function.isGuiFunction() && !GraphicsEnvironment.isHeadless();
        if (function.isGuiFunction() && !gui) {
            log.info("Headless VM: GUI function " + function.getName()
                    + " runs on FileMaker's thread without an event loop");
        }
        Runnable task = () -> {
            if (log.isLoggable(Level.CONFIG)) {
                // Named source: finding the caller would walk the stack on every call.
                log.logp(Level.CONFIG, PluginBridge.class.getName(), "runFunction", "=== Executing plugin function "
                        + function.getName() + " on thread " + Thread.currentThread().getName() + " ===");
            }
            Thread.currentThread().setContextClassLoader(PluginBridge.class.getClassLoader());
            thePlugin.invokeFunctionNoErrors(function, context, args);
            if (log.isLoggable(Level.FINE)) {
                log.log(Level.FINE, "Invocation of {0} successful on thread {1}",
                        new Object[] {function.getName(), Thread.currentThread().getName()});
            }
        };
        // The window only matters to a GUI task; asking for it costs a native call.
        runTask(task, gui, gui ? host.threadWindowReference() : 0);
    }

    /** The log lines are built only when they are kept: a text result's text would be read for them. */
    private static void writeResult(PluginContext context, PluginFunction function, FMData resultHolder) {
        FMType result = context.getFunctionResult();
        boolean fine = log.isLoggable(Level.FINE);
        if (result == null) {
            if (fine) {
                log.fine("Function result was null in main thread " + Thread.currentThread().getName() + " for "
                        + function + "; replacing with empty string");
            }
            result = new FMText("");
        }
        if (fine) {
            log.fine("Result in main thread " + Thread.currentThread().getName() + ": " + result);
        }
        result.writeToData(resultHolder);
    }

    /** Shows the failure to a user whose script runs with error capture off, once per error. */
    private void maybeShowErrorDialog(PluginContext context) {
        Throwable error = thePlugin.getLastError();
        if (error == null || error == lastErrorComplainedAbout || GraphicsEnvironment.isHeadless()
                || !thePlugin.allowErrorDialogs()) {
            return;
        }
        try {
            FMData inScript = context.evaluateExpression("Get(ErrorCaptureState)=0 and not isempty(Get(ScriptName))");
            if (inScript.getLongData() != 1) {
                return;
            }
            lastErrorComplainedAbout = error;
            String text = thePlugin.getLastErrorString();
            String title = thePlugin.getName() + " Error";
            EventQueue.invokeLater(() -> JOptionPane.showMessageDialog(null, text, title, JOptionPane.ERROR_MESSAGE));
        } catch (Exception | Error e) {
            log.log(Level.SEVERE, "Unable to show error dialog for " + error, e);
        }
    }

    private void countCall() {
        if (++callCounter >= CALLS_PER_GARBAGE_COLLECTION) {
            log.fine("Garbage collection");
            System.gc();
            callCounter = 0;
        }
    }

    int getCallCounter() {
        return callCounter;
    }

    /** Runs the task here, or with the GUI flag on the toolkit's event thread (see {@link GuiTaskRunner}). */
    private void runTask(Runnable task, boolean spawnEventLoop, long currentWindowRef) throws Exception {
        guiTasks.runTask(task, spawnEventLoop, currentWindowRef);
    }

    int eventLoopDepth() {
        return guiTasks.eventLoopDepth();
    }

    // ---- GUI toolkit and dialog parenting ------------------------------------------------

    /** Starts the GUI toolkit inside FileMaker's process; plug-ins call it before any toolkit use. */
    public static synchronized void initAwt() {
        if (isAwtInitialized || GraphicsEnvironment.isHeadless()) {
            return;
        }
        try {
            ToolkitFrames.embeddedInit();
            log.info("Initialized AWT successfully from " + Thread.currentThread());
        } catch (Exception | LinkageError e) {
            throw new IllegalStateException("Could not initialize AWT", e);
        }
        isAwtInitialized = true;
    }

    /** Disposes of the frame that parents dialogs to FileMaker's window. */
    public static void finishedRootFrame() {
        dialogParenting.finishedRootFrame();
    }

    /** The frame dialogs take as their parent; null where FileMaker's window cannot be wrapped. */
    public static Frame getRootFrame() {
        return dialogParenting.embeddedFrame();
    }

    // ---- Clipboard -----------------------------------------------------------------------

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

    // ---- Registration --------------------------------------------------------------------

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

    // ---- Contexts and FileMaker operations -----------------------------------------------

    private PluginContext lifecycleContext(boolean unsafeCalls, long cStartScript, long envCallback) {
        return new PluginContext(this, thePlugin, unsafeCalls, cStartScript, envCallback, 0, Thread.currentThread(),
                null);
    }

    /** Pushes the context, then runs the work other threads queued for FileMaker's thread. */
    private void pushContext(PluginContext context) {
        currentContextStack.push(context);
        operationQueue.runAll(context);
    }

    private void popContext() {
        currentContextStack.pop();
    }

    /** The context of the innermost call; waits while FileMaker is not calling us. */
    public PluginContext getCurrentContext() {
        return currentContextStack.awaitCurrent();
    }

    /**
     * Runs the operation on FileMaker's thread: at once when called there, otherwise at the
     * start of the next FileMaker call, and waits until it has run. The operation is queued
     * straight away rather than after waiting for a call, so the next call is sure to run it.
     */
    public void executeFileMakerOperation(FileMakerOperation operation) throws Exception {
        PluginContext context = currentContextStack.peek();
        if (context != null && Thread.currentThread() == context.getFilemakerThread()) {
            operation.run(context);
            return;
        }
        operationQueue.addAndWait(operation);
    }

    /** Like {@link #executeFileMakerOperation} but from another thread returns at once. */
    public void queueFileMakerOperation(FileMakerOperation operation) {
        PluginContext context = currentContextStack.peek();
        if (context != null && Thread.currentThread() == context.getFilemakerThread()) {
            try {
                operation.run(context);
            } catch (RuntimeException e) {
                throw e;
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
            return;
        }
        operationQueue.add(operation);
    }

    /** Operations waiting for FileMaker's thread. */
    public int pendingOperations() {
        return operationQueue.size();
    }

    /** The innermost call's context, or null when FileMaker is not calling us. */
    public PluginContext peekContext() {
        return currentContextStack.peek();
    }

    int contextDepth() {
        return currentContextStack.size();
    }

    // ---- Information for plug-ins --------------------------------------------------------

    public static File getPluginFile() {
        return pluginFile;
    }

    public static File getPluginJar() {
        return pluginJar;
    }

    public static File getLogFile() {
        return logFile;
    }

    public static void setPluginJarFile(JarFile archive) {
        pluginJarFile = archive;
    }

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
        String separator = System.lineSeparator();
        return "plugin bridge version " + bridgeVersion + separator
                + "bundlePath: " + bundlePath + separator
                + "jvm version: " + System.getProperty("java.version") + " from " + System.getProperty("java.home")
                + " - JAVA_JVM_VERSION is " + System.getenv("JAVA_JVM_VERSION") + separator
                + "Operating system info: " + System.getProperty("os.name") + " " + System.getProperty("os.version")
                + " running on " + System.getProperty("os.arch") + " architecture" + separator
                + "Temp directory: " + System.getProperty("java.io.tmpdir");
    }

    @Override
    public String toString() {
        return "PluginBridge{instanceID=" + instanceID + "}";
    }

    // ---- Natives -------------------------------------------------------------------------

    /** The natives behind {@link HostServices}; FileMaker data arrives bound to its call's thread. */
    private final class NativeHost implements HostServices {
        @Override
        public void registerFunction(String pluginId, short functionId, String name, String signature, int minArgs,
                int maxArgs, int flags) {
            _registerFunction(pluginId, functionId, name, signature, minArgs, maxArgs, flags);
        }

        @Override
        public void unregisterFunction(String pluginId, short functionId) {
            _unregisterFunction(pluginId, functionId);
        }

        @Override
        public void clearMemory() {
            _clearMemory();
        }

        @Override
        public long threadWindowReference() {
            return _getThreadWindowReference();
        }

        @Override
        public long frontWindowReference() {
            return _getFrontWindowReference();
        }

        @Override
        public FMData wrapData(long handle, Thread owner) {
            return new FMData(handle, owner);
        }
    }

    /** The window, event-loop and clipboard natives. */
    private static final class NativeWindows implements WindowNatives {
        @Override
        public void startEventLoop(long windowRef) {
            _startEventLoop(windowRef);
        }

        @Override
        public void stopEventLoop(long windowRef) {
            _stopEventLoop(windowRef);
        }

        @Override
        public void enableWindow(long windowRef, boolean enable) {
            _enableWindow(windowRef, enable);
        }

        @Override
        public boolean setForegroundWindow(long windowRef) {
            return _setForegroundWindow(windowRef);
        }

        @Override
        public String windowTitle(long windowRef) {
            return _getWindowTitle(windowRef);
        }

        @Override
        public long windowThreadId(long windowRef) {
            return _getWindowThreadId(windowRef);
        }

        @Override
        public boolean isChildWindow(long windowRef) {
            return _isChildWindow(windowRef);
        }

        @Override
        public int[] allClipboardFormats(short majorVersion) {
            return _getAllClipboardFormatsWin(majorVersion);
        }

        @Override
        public int[] clipboardFormats() {
            return _getClipboardFormatsWin();
        }

        @Override
        public byte[] clipboardData(int format) {
            return _getClipboardData(format);
        }

        @Override
        public void setClipboardData(int format, byte[] data, boolean clearExisting) {
            _setClipboardData(format, data, clearExisting);
        }
    }

    private native void _registerFunction(String pluginId, short functionId, String name, String prototype,
            int minArgs, int maxArgs, int flags);

    private native void _unregisterFunction(String pluginId, short functionId);

    private static native void _clearMemory();

    private static native void _startEventLoop(long windowRef);

    private static native void _stopEventLoop(long windowRef);

    private static native long _getFrontWindowReference();

    private static native long _getThreadWindowReference();

    private static native void _enableWindow(long windowRef, boolean enable);

    private static native boolean _setForegroundWindow(long windowRef);

    private static native String _getWindowTitle(long windowRef);

    private static native long _getWindowThreadId(long windowRef);

    private static native boolean _isChildWindow(long windowRef);

    private static native int[] _getAllClipboardFormatsWin(short majorVersion);

    private static native int[] _getClipboardFormatsWin();

    private static native byte[] _getClipboardData(int format);

    private static native void _setClipboardData(int format, byte[] data, boolean clearExisting);
}
