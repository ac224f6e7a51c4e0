package com.kivro.plinth;

import com.kivro.plinth.conversion.Converters;
import com.kivro.plinth.conversion.UnsupportedTypeConversionException;
import com.kivro.plinth.functions.PluginFunction;
import com.kivro.plinth.types.Calculations;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMType;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The context of one FileMaker call into the plug-in: the calculation environment through
 * which plug-in code evaluates calculations, runs SQL and starts scripts. Valid only while
 * its call is in progress.
 */
public class PluginContext implements Calculations {
    private static final Logger log = Logger.getLogger(PluginContext.class.getName());

    private final PluginBridge theBridge;
    private final Plugin thePlugin;
    private final boolean unsafeCalls;
    private final long cStartScript;
    private final long envCallback;
    private final long cCurrentEnv;
    private final Thread filemakerThread;
    private final PluginFunction whichFunction;
    private volatile long sessionId = CallSession.SHARED;
    private FMType functionResult;

    PluginContext(PluginBridge theBridge, Plugin thePlugin, boolean unsafeCalls, long cStartScript, long envCallback,
            long cCurrentEnv, Thread filemakerThread, PluginFunction whichFunction) {
        this.theBridge = theBridge;
        this.thePlugin = thePlugin;
        this.unsafeCalls = unsafeCalls;
        this.cStartScript = cStartScript;
        this.envCallback = envCallback;
        this.cCurrentEnv = cCurrentEnv;
        this.filemakerThread = filemakerThread;
        this.whichFunction = whichFunction;
    }

    /** Evaluates a FileMaker calculation in this call's environment. */
    public FMData evaluateExpression(String expression) throws FmCalculationException {
        if (Thread.currentThread() != filemakerThread) {
            log.warning("evaluateExpression called from non-FileMaker thread: " + Thread.currentThread());
        }
        log.fine("evaluateExpression: " + expression);
        if (expression == null) {
            throw new IllegalArgumentException("null value passed to evaluateExpression");
        }
        short error = _evaluateExpression(expression, cCurrentEnv, envCallback, cCurrentEnv == 0);
        if (error != 0) {
            throw new FmCalculationException(error);
        }
        long handle = _getExpressionResult();
        log.finer("dataToken = " + handle);
        FMData result = new FMData(handle, filemakerThread);
        log.fine("result is " + result);
        return result;
    }

    /** Runs an SQL query through FileMaker; the result is text with the given separators. */
    public FMData executeSql(String sql, char columnDelimiter, char rowDelimiter) throws FmCalculationException {
        if (sql == null) {
            throw new IllegalArgumentException("A null value was passed to executeSql");
        }
        log.fine("executeSql: " + sql);
        short error;
        long handle;
        try {
            error = _executeSql(sql, columnDelimiter, rowDelimiter, cCurrentEnv, envCallback, cCurrentEnv == 0);
            handle = error == 0 ? _getSqlResult() : 0;
        } catch (UnsatisfiedLinkError e) {
            throw new IllegalStateException(
                    "Could not call executeSql because the optional SQL library is not loaded.", e);
        }
        if (error != 0) {
            throw new FmCalculationException(error);
        }
        return new FMData(handle, filemakerThread);
    }

    /**
     * Asks FileMaker to run a script after the current calculation. From another thread the
     * request is queued for the next FileMaker call and this returns at once.
     */
    public void triggerScript(ScriptCall call) throws FmScriptException {
        if (Thread.currentThread() == filemakerThread) {
            try {
                startScript(call);
            } catch (FmScriptException e) {
                call.setExecutionException(e);
                throw e;
            }
            return;
        }
        log.fine("Current Thread is " + Thread.currentThread() + "; queueing triggerScript to happen on main thread");
        Thread requester = Thread.currentThread();
        theBridge.queueFileMakerOperation(context -> {
            log.fine("Triggering script from main thread: " + requester);
            try {
                // The context that drains the queue is the live one; ours may have ended.
                context.startScript(call);
            } catch (FmScriptException e) {
                call.setExecutionException(e);
                log.log(Level.SEVERE, "An error occurred while executing script " + call.getScriptName() + " in file "
                        + call.getFilename() + ": " + e, e);
            }
        });
    }

    private void startScript(ScriptCall call) throws FmScriptException {
        String parameter = call.getParams();
        long parameterHandle = 0;
        if (parameter != null && !parameter.isEmpty()) {
            FMData data = new FMData();
            data.setStringData(parameter);
            parameterHandle = data.getCToken();
        }
        log.fine("Queuing script " + call.getScriptName() + " in file " + call.getFilename() + " from thread "
                + Thread.currentThread());
        short error = _triggerScript(call.getFilename(), call.getScriptName(), call.getScriptControl(),
                parameterHandle, cStartScript);
        log.fine("Script queued");
        if (error != 0) {
            throw new FmScriptException(error, call.getFilename(), call.getScriptName());
        }
    }

    /** A field's value, converted by its FileMaker field type. */
    public Object getFieldValue(String filename, String fieldName) throws FMException {
        if (filename == null) {
            throw new IllegalArgumentException("filename must not be null.");
        }
        log.info("Getting field value for filename " + filename + ", fieldname " + fieldName);
        String typeText;
        try {
            typeText = evaluateExpression("FieldType(" + quoted(filename) + " ; " + quoted(fieldName) + ")")
                    .getStringData();
        } catch (FMException | RuntimeException e) {
            throw new IllegalArgumentException("Unknown field '" + fieldName
                    + "'.  You must pass a \"table::field\" fieldname to the FMPro.getFieldValue function", e);
        }
        log.info(typeText);
        FMData value = evaluateExpression(fieldName);
        Class<?> type = FMType.classForFMType(fieldTypeName(typeText));
        try {
            return Converters.forClass(type).convertData(value, type, this);
        } catch (UnsupportedTypeConversionException e) {
            log.warning("Unable to convert " + value + " to " + type);
            return value.getStringData();
        }
    }

    /** FieldType answers e.g. "Standard Number Indexed Regular"; the second word is the data type. */
    static String fieldTypeName(String typeText) {
        String[] words = typeText == null ? new String[0] : typeText.trim().split(" +");
        return words.length > 1 ? words[1] : typeText;
    }

    /** A FileMaker text literal; quotes and backslashes inside the name must not end it early. */
    static String quoted(String text) {
        return "\"" + String.valueOf(text).replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
    }

    public boolean isUnsafeCalls() {
        return unsafeCalls;
    }

    public Thread getFilemakerThread() {
        return filemakerThread;
    }

    /** The server session this call runs in; {@link CallSession#SHARED} without one. */
    public long getSessionId() {
        return sessionId;
    }

    /** Asks FileMaker once, when the call starts, which session the call's environment belongs to. */
    void takeSession() {
        setSessionId(sessionOf(cCurrentEnv));
    }

    void setSessionId(long sessionId) {
        this.sessionId = sessionId;
    }

    /** The session of an environment; the shared one without an environment or without the native. */
    static long sessionOf(long environment) {
        if (environment == 0) {
            return CallSession.SHARED;
        }
        try {
            return _sessionId(environment);
        } catch (UnsatisfiedLinkError e) {
            return CallSession.SHARED;
        }
    }

    PluginFunction getWhichFunction() {
        return whichFunction;
    }

    public synchronized void setFunctionResult(FMType functionResult) {
        this.functionResult = functionResult;
    }

    public synchronized FMType getFunctionResult() {
        return functionResult;
    }

    public void dumpDebugInfo() {
        log.info("unsafe calls: " + unsafeCalls + "\ncStartScript: " + cStartScript + "\ncCurrentEnv: " + cCurrentEnv);
    }

    @Override
    public String toString() {
        return "PluginContext{theBridge=" + theBridge + ", thePlugin=" + thePlugin + "}";
    }

    private native short _evaluateExpression(String expression, long cCurrentEnv, long envCallback,
            boolean noEnvironment);

    private native long _getExpressionResult();

    private static native short _executeSql(String sql, char columnDelimiter, char rowDelimiter, long cCurrentEnv,
            long envCallback, boolean noEnvironment);

    private static native long _getSqlResult();

    private static native long _sessionId(long cCurrentEnv);

    private native short _triggerScript(String filename, String scriptName, int scriptControl, long parameterHandle,
            long cStartScript);
}
