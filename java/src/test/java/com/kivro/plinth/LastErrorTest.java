package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import com.kivro.plinth.functions.StaticFunction;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMType;
import java.io.IOException;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class LastErrorTest {

    public static class Failing extends DiscoveryFixture {
        Throwable toThrow;

        public FMText Work() throws Throwable {
            if (toThrow != null) {
                throw toThrow;
            }
            return new FMText("done");
        }

        public FMType FailingLastError() {
            return defaultLastError();
        }
    }

    private final Failing plugin = new Failing();

    private String call(String name) throws Exception {
        return callIn(CallSession.SHARED, name);
    }

    private String callIn(long session, String name) throws Exception {
        StaticFunction function = new StaticFunction(Failing.class.getMethod(name));
        PluginContext context = new PluginContext(null, plugin, false, 0, 0, 0, Thread.currentThread(), function);
        context.setSessionId(session);
        plugin.invokeFunctionNoErrors(function, context, new Object[0]);
        FMType result = context.getFunctionResult();
        return result == null ? null : result.getAsString();
    }

    @Test
    void failureBecomesErrorResultAndStaysReadableUntilAnotherCall() throws Exception {
        plugin.toThrow = new FeedbackException("Name must not be empty");
        assertEquals("ERROR", call("Work"));
        assertEquals("Name must not be empty", call("FailingLastError"));
        assertEquals("Name must not be empty", call("FailingLastError"));

        plugin.toThrow = null;
        assertEquals("done", call("Work"));
        assertNull(call("FailingLastError"));
    }

    @Test
    void eachSessionKeepsItsOwnLastErrorAndLosesItAtSessionShutdown() throws Exception {
        plugin.toThrow = new FeedbackException("session 7 failed");
        assertEquals("ERROR", callIn(7, "Work"));
        plugin.toThrow = new FeedbackException("session 9 failed");
        assertEquals("ERROR", callIn(9, "Work"));
        plugin.toThrow = null;
        assertEquals("done", callIn(11, "Work"));

        assertEquals("session 7 failed", callIn(7, "FailingLastError"));
        assertEquals("session 9 failed", callIn(9, "FailingLastError"));
        assertNull(callIn(11, "FailingLastError"));
        assertNull(call("FailingLastError"), "the shared session saw no failure");

        assertEquals("done", callIn(9, "Work"));
        assertNull(callIn(9, "FailingLastError"), "a success clears only its own session's error");
        assertEquals("session 7 failed", callIn(7, "FailingLastError"));

        plugin.sessionShutdown(7);
        assertNull(callIn(7, "FailingLastError"));
        assertEquals(CallSession.SHARED, CallSession.current(), "the session ends with its call");
    }

    static Stream<Arguments> errors() {
        return Stream.of(
                Arguments.of(new FeedbackException("Line one\nline two"), "Line one\nline two"),
                Arguments.of(new FMException(-2, "x"), "(-2): x"),
                Arguments.of(new FMException(7), "7"),
                Arguments.of(new FmScriptException(104, "Invoices", "Print"),
                        "Error 104: There is no script named 'Print' in file 'Invoices'"),
                Arguments.of(new FmScriptException(100, "Invoices", "Print"),
                        "Error 100: There is no file open named 'Invoices'"),
                Arguments.of(new FmScriptException(5, "Invoices", "Print"), "5"),
                Arguments.of(new IllegalArgumentException("Invalid data parameter supplied"),
                        "Invalid data parameter supplied"),
                Arguments.of(new IOException(), "Could not read or write the data"),
                Arguments.of(new StackOverflowError(), "The document is too deeply nested to process"));
    }

    @ParameterizedTest
    @MethodSource("errors")
    void lastErrorTextShowsOwnMessagesAsWrittenAndNoJavaClassName(Throwable error, String expected)
            throws Exception {
        plugin.toThrow = error;
        call("Work");
        assertEquals(expected, plugin.getLastErrorString());
    }

    @Test
    void lastErrorFunctionReturnsLineBreaksAsFileMakerCarriageReturns() throws Exception {
        plugin.toThrow = new FeedbackException("a\nb");
        call("Work");
        assertEquals("a\rb", call("FailingLastError"));
    }
}
