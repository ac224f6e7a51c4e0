package com.kivro.plinthtest;

import com.kivro.plinth.FMException;
import com.kivro.plinth.FMFunction;
import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.PluginContext;
import com.kivro.plinth.ScriptCall;
import com.kivro.plinth.VersionInfo;
import com.kivro.plinth.functions.StaticFunction;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMNumber;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMType;
import com.kivro.plinth.types.QuadChar;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A plug-in for driving the framework end to end: discovery, prototypes, id collisions,
 * failures, background operations, calculations, SQL and scripts; values, containers and
 * inputs come from the classes it extends.
 */
public class PlinthTest extends InputFunctions {
    private final List<String> backgroundLog = Collections.synchronizedList(new ArrayList<>());
    private volatile Thread backgroundThread;

    @Override
    public QuadChar getShortId() {
        return new QuadChar("PLTT");
    }

    @Override
    public String getName() {
        return "Plinth Test";
    }

    @Override
    public String getHelpText() {
        return "Exercises the hosted framework";
    }

    @Override
    protected VersionInfo getVersion() {
        return new VersionInfo("0.1");
    }

    @Override
    public boolean customizeFunction(StaticFunction function) {
        if (function.getName().startsWith("PlinthTestGui")) {
            function.setGuiFunction(true);
        }
        return !function.getName().equals("PlinthTestDropped");
    }

    /**
     * A GUI function: shows a modal dialog that closes itself after the given milliseconds and
     * answers the thread it ran on.
     */
    @FMFunction(prototype = "milliseconds")
    public FMText PlinthTestGuiModalDialog(long milliseconds) {
        javax.swing.JDialog dialog = new javax.swing.JDialog((java.awt.Frame) null, "Plinth Test dialog", true);
        dialog.getContentPane().add(new javax.swing.JLabel("FileMaker waits until this dialog closes"));
        dialog.pack();
        javax.swing.Timer close = new javax.swing.Timer((int) milliseconds, e -> dialog.dispose());
        close.setRepeats(false);
        close.start();
        dialog.setVisible(true);
        return new FMText(Thread.currentThread().getName());
    }

    /** A GUI function that fails. */
    @FMFunction
    public FMText PlinthTestGuiFailure() throws FeedbackException {
        throw new FeedbackException("The dialog could not be shown");
    }

    /** The kind and text of the best FileMaker object on the clipboard. */
    @FMFunction
    public FMText PlinthTestClipboardObject() throws Exception {
        com.kivro.plinth.PluginBridge bridge = getPluginBridge();
        String format = bridge.getBestFileMakerClipboardFormat();
        String xml = new String(bridge.getClipboardData(format, true), java.nio.charset.StandardCharsets.UTF_8);
        return new FMText(com.kivro.plinth.PluginBridge.getClipboardType(xml) + ": " + xml);
    }

    /** Puts a FileMaker object of the given kind on the clipboard, replacing what was there. */
    @FMFunction(prototype = "kind ; xml")
    public FMNumber PlinthTestClipboardPut(String kind, String xml) {
        com.kivro.plinth.PluginBridge bridge = getPluginBridge();
        String format = bridge.getClipboardFormatString(com.kivro.plinth.clipboard.ClipboardType.valueOf(kind));
        bridge.setClipboardData(format, xml.getBytes(java.nio.charset.StandardCharsets.UTF_8), true, true);
        return successValue();
    }

    @FMFunction
    public FMType PlinthTestVersion() {
        return defaultVersion();
    }

    @FMFunction
    public FMType PlinthTestLastError() {
        return defaultLastError();
    }

    /** Returns its text; line feeds go back to FileMaker as carriage returns. */
    @FMFunction(prototype = "text")
    public FMText PlinthTestEcho(String text) {
        return new FMText(text == null ? "" : text, true);
    }

    /** Shows what the optional and trailing arguments arrived as. */
    @FMFunction(prototype = "first { ; second ; options }")
    public FMText PlinthTestArguments(String first, Integer second, String... options) {
        String received = "first=" + first + " second=" + second + " options="
                + (options == null ? "none" : String.join(",", nullsShown(options)));
        return new FMText(received);
    }

    private static List<String> nullsShown(String[] values) {
        List<String> shown = new ArrayList<>();
        for (String value : values) {
            shown.add(String.valueOf(value));
        }
        return shown;
    }

    public FMNumber PlinthTestAdd(long a, long b) {
        return new FMNumber(a + b);
    }

    public String PlinthTestAddPrototype() {
        return "a ; b";
    }

    /** Two names with one id: the later one is registered under the next id. */
    public FMText PlinthTestAa() {
        return new FMText("Aa");
    }

    public FMText PlinthTestBB() {
        return new FMText("BB");
    }

    public FMText PlinthTestDropped() {
        return new FMText("never registered");
    }

    public FMText PlinthTestUnsupported(Object anything) {
        return new FMText("never registered");
    }

    @FMFunction(prototype = "message")
    public FMText PlinthTestFail(String message) throws FeedbackException {
        throw new FeedbackException(message);
    }

    @FMFunction
    public FMText PlinthTestCrash() {
        throw new IllegalStateException("crashed on purpose");
    }

    @FMFunction
    public FMType PlinthTestNull() {
        return null;
    }

    /** Starts a thread that asks for work on FileMaker's thread; the next call runs it. */
    @FMFunction
    public FMNumber PlinthTestBackground() {
        backgroundLog.clear();
        Thread thread = new Thread(() -> {
            try {
                getPluginBridge().executeFileMakerOperation(context -> backgroundLog.add("operation ran on "
                        + (Thread.currentThread() == context.getFilemakerThread() ? "FileMaker's thread" : "another thread")
                        + " with " + context.evaluateExpression("1+1").getStringData()));
                backgroundLog.add("background resumed");
            } catch (Exception e) {
                backgroundLog.add("background failed: " + e);
            }
        }, "PlinthTest background");
        backgroundThread = thread;
        thread.start();
        awaitQueuedOperation();
        return successValue();
    }

    /** Returns once the background thread's operation waits in the queue, so the next call runs it. */
    private void awaitQueuedOperation() {
        long deadline = System.nanoTime() + 5_000_000_000L;
        while (getPluginBridge().pendingOperations() == 0 && System.nanoTime() < deadline) {
            Thread.onSpinWait();
        }
    }

    /** What the background work did, once it has finished (waits up to five seconds). */
    @FMFunction
    public FMText PlinthTestBackgroundReport() throws InterruptedException {
        Thread thread = backgroundThread;
        if (thread != null) {
            thread.join(5000);
        }
        return new FMText(String.join("\n", backgroundLog), true);
    }

    /** Starts a thread that makes FileMaker values and ends without freeing them; waits for it. */
    @FMFunction(prototype = "count")
    public FMNumber PlinthTestBackgroundValues(long count) throws InterruptedException {
        Thread thread = new Thread(() -> {
            for (long i = 0; i < count; i++) {
                new FMText("made in the background " + i).getCToken();
            }
        }, "PlinthTest values");
        thread.start();
        thread.join();
        return successValue();
    }

    private BackgroundWorkers workers;

    /** Starts background workers that make values and queue operations until stopped. */
    @FMFunction(prototype = "threads")
    public FMNumber PlinthTestStartWorkers(long threads) {
        workers = new BackgroundWorkers(getPluginBridge(), (int) threads);
        return successValue();
    }

    /** Stops the workers; the report is complete once "ended" comes first (call until it does). */
    @FMFunction
    public FMText PlinthTestStopWorkers() {
        if (workers == null) {
            return new FMText("no workers");
        }
        workers.stop();
        return new FMText((workers.ended() ? "ended " : "running ") + workers.report());
    }

    /** Starts a script from a background thread; FileMaker starts it during the next call. */
    @FMFunction(prototype = "file ; script { ; parameter }")
    public FMNumber PlinthTestBackgroundScript(String file, String script, String parameter) throws Exception {
        PluginContext context = getContext();
        Thread thread = new Thread(() -> {
            try {
                context.triggerScript(new ScriptCall(file, script, parameter));
                backgroundLog.add("script queued");
            } catch (FMException e) {
                backgroundLog.add("script failed: " + e.getMessage());
            }
        }, "PlinthTest script");
        thread.start();
        thread.join(5000);
        return successValue();
    }

    @FMFunction(prototype = "expression")
    public FMText PlinthTestEvaluate(String expression) throws FMException {
        FMData result = getContext().evaluateExpression(expression);
        return new FMText(result.getStringData());
    }

    @FMFunction(prototype = "query")
    public FMText PlinthTestSql(String query) throws FMException {
        FMData result = getContext().executeSql(query, '\t', '\r');
        return new FMText(result.getStringData());
    }

    @FMFunction(prototype = "file ; script { ; parameter }")
    public FMNumber PlinthTestScript(String file, String script, String parameter) throws FMException {
        getContext().triggerScript(new ScriptCall(file, script, parameter));
        return successValue();
    }

    /** Tries to take the security manager away, as foreign code in FileMaker's VM might. */
    @FMFunction
    @SuppressWarnings("removal")
    public FMNumber PlinthTestReplaceSecurityManager() {
        System.setSecurityManager(null);
        return successValue();
    }

    /** The VM's maximum heap in megabytes, to check the heap options it was started with. */
    @FMFunction
    public FMNumber PlinthTestMaxMemory() {
        return new FMNumber(Runtime.getRuntime().maxMemory() / (1024 * 1024));
    }

    /** Kilobytes of Java heap in use after a full collection: what a leak of Java objects grows. */
    public FMNumber PlinthTestHeapAfterCollection() {
        Runtime runtime = Runtime.getRuntime();
        System.gc();
        return new FMNumber((runtime.totalMemory() - runtime.freeMemory()) / 1024);
    }

    @FMFunction(prototype = "file ; field")
    public FMText PlinthTestFieldValue(String file, String field) throws FMException {
        Object value = getContext().getFieldValue(file, field);
        if (value instanceof FMData) {
            return new FMText("FMData:" + ((FMData) value).getNativeType());
        }
        return new FMText(value == null ? "null" : value.getClass().getSimpleName() + ":" + value);
    }
}
