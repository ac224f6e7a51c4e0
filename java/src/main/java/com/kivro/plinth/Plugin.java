package com.kivro.plinth;

import com.kivro.plinth.errors.FailureText;
import com.kivro.plinth.functions.PluginFunction;
import com.kivro.plinth.functions.StaticFunction;
import com.kivro.plinth.logging.LogSafe;
import com.kivro.plinth.types.FMNumber;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMType;
import com.kivro.plinth.types.QuadChar;
import java.lang.reflect.InvocationTargetException;
import java.util.ArrayDeque;
import java.util.Deque;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The base of every plug-in. Its public methods that return a FileMaker value type become
 * FileMaker functions; failures of those methods are kept as the last error instead of
 * reaching FileMaker as error codes.
 */
public abstract class Plugin {
    private static final Logger log = Logger.getLogger(Plugin.class.getName());
    private static final String FAILURE_TEXT = "ERROR";

    // Each server session's last error, keyed by its session (0 without sessions); no entry
    // means none. Sessions call at once from their own threads.
    private final Map<Long, Throwable> lastErrors = new ConcurrentHashMap<>();
    private volatile Short applicationType;
    // The functions running on each thread, innermost last: sessions call at once.
    private final ThreadLocal<Deque<PluginFunction>> currentFunctions = ThreadLocal.withInitial(ArrayDeque::new);
    private PluginBridge pluginBridge;

    public abstract QuadChar getShortId();

    public abstract String getName();

    public abstract String getHelpText();

    protected abstract VersionInfo getVersion();

    /** The version, for the framework's own reports; plug-ins declare it through {@link #getVersion()}. */
    public final VersionInfo versionInfo() {
        return getVersion();
    }

    /** The context of the call in progress; waits while FileMaker is not calling us. */
    public final PluginContext getContext() {
        return pluginBridge.getCurrentContext();
    }

    public PluginBridge getPluginBridge() {
        return pluginBridge;
    }

    final void init(PluginBridge bridge) {
        this.pluginBridge = bridge;
        log.config("Created new plugin instance: " + getClass().getName() + " named " + getName() + "; version: "
                + getVersion());
        init();
    }

    public final PluginFunction getCurrentFunction() {
        return currentFunctions.get().peekLast();
    }

    /** Start-up hook, called once the bridge is known. */
    public void init() {
    }

    /** May adjust a discovered function before it is registered; false drops it. */
    public boolean customizeFunction(StaticFunction function) {
        return true;
    }

    protected FMType handleException(Throwable error, Object[] args) {
        return handleExceptionByStoringError(error, args);
    }

    /** Runs one call; a failure of the method becomes the last error and the failure value. */
    public final void invokeFunctionNoErrors(PluginFunction function, PluginContext context, Object[] args) {
        // This may be another thread than FileMaker's (a GUI function): the session goes with the call.
        long outerSession = CallSession.enter(context.getSessionId());
        if (!isLastErrorFunction(function.getName())) {
            lastErrors.remove(CallSession.current());
        }
        currentFunctions.get().addLast(function);
        try {
            if (log.isLoggable(Level.FINER)) {
                log.log(Level.FINER, "PluginFunction {0} invoked with converted args {1}",
                        new Object[] {function.getName(), LogSafe.arguments(args)});
            }
            FMType result;
            try {
                result = invokeFunction(function, args);
            } catch (ThreadDeath death) {
                throw death;
            } catch (Throwable failure) {
                result = handleException(failure, args);
            }
            context.setFunctionResult(result);
        } finally {
            currentFunctions.get().removeLast();
            CallSession.restore(outerSession);
        }
    }

    /**
     * An argument that cannot be converted fails the call before its method runs; the failure
     * is still that call's last error, so an earlier call's error does not stand in for it.
     */
    final void conversionFailed(PluginFunction function, Throwable error) {
        if (!isLastErrorFunction(function.getName()) && error != null) {
            lastErrors.put(CallSession.current(), error);
        }
    }

    protected FMType invokeFunction(PluginFunction function, Object[] args) throws Throwable {
        try {
            return (FMType) function.invoke(this, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    public void shutdown() {
    }

    /**
     * A server session ended: what the plug-in keeps for it goes. Overriders call this too.
     * Runs on the thread FileMaker sends the message on, outside any call of that session.
     */
    public void sessionShutdown(long sessionId) {
        lastErrors.remove(sessionId);
    }

    public boolean isVersionCompatible(short apiVersion, short applicationType) {
        return true;
    }

    protected void setLastError(Throwable error, Object[] args) {
        if (error == null) {
            throw new IllegalArgumentException("lastError throwable must not be null.");
        }
        lastErrors.put(CallSession.current(), error);
        String message = "PluginFunction " + getCurrentFunction() + " got an error";
        if (args != null && args.length > 0) {
            message += " with converted args " + LogSafe.arguments(args);
        }
        log.log(Level.SEVERE, message, error);
    }

    /** The last error of the current call's session. */
    protected Throwable getLastError() {
        return lastErrors.get(CallSession.current());
    }

    /** The last error's text as a FileMaker value, or null (empty result) when there is none. */
    protected FMType defaultLastError() {
        String text = getLastErrorString();
        return text == null ? null : new FMText(text, true);
    }

    /** The last error as the user reads it (see {@link FailureText}). */
    protected String getLastErrorString() {
        Throwable error = getLastError();
        return error == null ? null : FailureText.describe(error);
    }

    protected FMType defaultVersion() {
        return new FMText(getVersion().toString());
    }

    protected FMText handleExceptionByStoringError(Throwable error, Object[] args) {
        try {
            setLastError(error, args);
            return failureValue();
        } catch (RuntimeException | Error e) {
            log.log(Level.SEVERE, "There was an error in the error handler itself!", e);
            return new FMText(FAILURE_TEXT);
        }
    }

    protected FMNumber successValue() {
        return new FMNumber(1);
    }

    protected FMText failureValue() {
        return new FMText(FAILURE_TEXT);
    }

    protected void setApplicationType(Short applicationType) {
        this.applicationType = applicationType;
    }

    protected Short getApplicationType() {
        return applicationType;
    }

    /**
     * FileMaker's 11-character options: preferences button from the 6th, idle from the 9th,
     * session and file shutdown from the 10th (every plug-in keeps its last error per session).
     */
    String getOptionString() {
        return getShortId().toString() + "1" + (this instanceof Configurable ? "Y" : "n") + "n" + "Y"
                + (this instanceof IdleHandler ? "Y" : "n") + "Y" + "n";
    }

    public void setPluginBridge(PluginBridge bridge) {
    }

    public boolean allowErrorDialogs() {
        return false;
    }

    static boolean isLastErrorFunction(String name) {
        return name.endsWith("LastError") || name.endsWith("LastErrorMessage") || name.endsWith("LastStackTrace");
    }
}
