package com.kivro.plinth;

import com.kivro.plinth.functions.FunctionRegistry;
import com.kivro.plinth.functions.PluginFunction;
import com.kivro.plinth.gui.GuiTaskRunner;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMType;
import java.awt.EventQueue;
import java.awt.GraphicsEnvironment;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.logging.Level;
import java.util.logging.Logger;
import javax.swing.JOptionPane;

/**
 * One FileMaker function call from arguments to result: the function looked up, its
 * arguments converted, its method run (on the toolkit's thread for a GUI function), the
 * result written, and the error dialog for a user whose script does not capture errors.
 */
final class FunctionCalls {
    static final int CALLS_PER_GARBAGE_COLLECTION = 10000;
    private static final Logger log = Logger.getLogger(FunctionCalls.class.getName());

    private final PluginBridge bridge;
    private final Plugin plugin;
    private final FunctionRegistry registry;
    private final HostServices host;
    private final FileMakerThread fileMaker;
    private final GuiTaskRunner guiTasks;
    // Sessions on a server call from several threads at once.
    private final AtomicInteger callCounter = new AtomicInteger();
    private volatile Throwable lastErrorComplainedAbout;

    FunctionCalls(PluginBridge bridge, Plugin plugin, FunctionRegistry registry, HostServices host,
            FileMakerThread fileMaker, GuiTaskRunner guiTasks) {
        this.bridge = bridge;
        this.plugin = plugin;
        this.registry = registry;
        this.host = host;
        this.fileMaker = fileMaker;
        this.guiTasks = guiTasks;
    }

    /**
     * Returns 0 also when the plug-in method failed (its result is then "ERROR" and the
     * failure its last error); other codes mean the framework failed.
     */
    short call(short functionID, long[] parameterTokens, long resultHolderCToken, boolean unsafeCalls,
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
            PluginContext context = new PluginContext(bridge, plugin, unsafeCalls, cStartScript, 0, cCurrentEnv,
                    thread, function);
            context.takeSession();
            long outerSession = CallSession.enter(context.getSessionId());
            try {
                convertAndRun(function, context, raw, host.wrapData(resultHolderCToken, thread));
            } finally {
                CallSession.restore(outerSession);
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
            fileMaker.whenIdle(host::clearMemory);
        }
        if (log.isLoggable(Level.FINE)) {
            log.fine("Plugin function completed in " + (System.currentTimeMillis() - start) + " milliseconds");
        }
        return (short) resultCode;
    }

    /** Runs on FileMaker's thread inside the call's session, so a conversion failure is that session's error. */
    private void convertAndRun(PluginFunction function, PluginContext context, FMData[] raw, FMData resultHolder)
            throws Exception {
        Object[] args;
        try {
            args = function.convertParams(raw, context);
        } catch (Exception e) {
            plugin.conversionFailed(function, e);
            throw e;
        }
        log.log(Level.FINER, "Created new PluginContext {0}", context);
        fileMaker.push(context);
        try {
            runFunction(function, context, args);
            writeResult(context, function, resultHolder);
            maybeShowErrorDialog(context);
        } finally {
            fileMaker.pop();
        }
    }

    int callCounter() {
        return callCounter.get();
    }

    private void logCallStart(PluginFunction function, long[] parameterTokens) {
        if (!log.isLoggable(Level.FINE)) {
            return;
        }
        log.fine("=== doFunction " + function.getName() + " called on thread: " + Thread.currentThread().getName()
                + ", eventLoopDepth is " + guiTasks.eventLoopDepth() + " ===");
        log.log(Level.FINER, "{0} will invoke function {1} with {2} arguments",
                new Object[] {plugin.getName(), function.getName(), parameterTokens.length});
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
            plugin.invokeFunctionNoErrors(function, context, args);
            if (log.isLoggable(Level.FINE)) {
                log.log(Level.FINE, "Invocation of {0} successful on thread {1}",
                        new Object[] {function.getName(), Thread.currentThread().getName()});
            }
        };
        // The window only matters to a GUI task; asking for it costs a native call.
        guiTasks.runTask(task, gui, gui ? host.threadWindowReference() : 0);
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
        Throwable error = plugin.getLastError();
        if (error == null || error == lastErrorComplainedAbout || GraphicsEnvironment.isHeadless()
                || !plugin.allowErrorDialogs()) {
            return;
        }
        try {
            FMData inScript = context.evaluateExpression("Get(ErrorCaptureState)=0 and not isempty(Get(ScriptName))");
            if (inScript.getLongData() != 1) {
                return;
            }
            lastErrorComplainedAbout = error;
            String text = plugin.getLastErrorString();
            String title = plugin.getName() + " Error";
            EventQueue.invokeLater(() -> JOptionPane.showMessageDialog(null, text, title, JOptionPane.ERROR_MESSAGE));
        } catch (Exception | Error e) {
            log.log(Level.SEVERE, "Unable to show error dialog for " + error, e);
        }
    }

    private void countCall() {
        int counted = callCounter.incrementAndGet();
        // Only the call that reaches the count collects; the others go on counting from 0.
        if (counted >= CALLS_PER_GARBAGE_COLLECTION && callCounter.compareAndSet(counted, 0)) {
            log.fine("Garbage collection");
            System.gc();
        }
    }
}
