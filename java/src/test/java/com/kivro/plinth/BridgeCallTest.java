package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.conversion.Converters;
import com.kivro.plinth.functions.FunctionIds;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMType;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class BridgeCallTest {
    private final BridgeTestSupport support = new BridgeTestSupport();
    private final PluginBridge bridge = support.bridge;
    private final FakeHost host = support.host;

    @Test
    void initRegistersEveryDiscoveredFunctionAndAnswersTheVersionOf64BitPlugins() {
        assertEquals(53, support.init(), "these tests run in a 64-bit VM");
        assertEquals(12, bridge.getMajorVersion());
        assertTrue(bridge.hasBeenInitialized());
        assertTrue(host.calls.contains("register BRDG " + FunctionIds.fromName("Echo") + " Echo( text ) 1..1"),
                host.calls::toString);
        assertTrue(host.calls.contains("register BRDG " + FunctionIds.fromName("Nothing") + " Nothing 0..0"));
        assertEquals(0, bridge.contextDepth());
    }

    @ParameterizedTest
    @ValueSource(shorts = {3, 256})
    void apiVersionOutsideTheRangeIsRefusedWithoutTouchingThePlugin(short apiVersion) {
        assertEquals(-1, bridge.fmxInit(apiVersion, null, 1, false, 0, 0));
        assertEquals(List.of(), host.calls);
    }

    @ParameterizedTest
    @ValueSource(shorts = {4, 255})
    void apiVersionsAtTheEdgesOfTheRangeStart(short apiVersion) {
        assertEquals(PluginBridge.VERSION_CURRENT, bridge.fmxInit(apiVersion, null, 1, false, 0, 0));
        assertEquals(11, bridge.getMajorVersion());
        assertTrue(bridge.hasBeenInitialized());
    }

    @Test
    void pluginVetoRefusesStartAndLeavesNoContext() {
        support.plugin.compatible = false;
        assertEquals(-1, support.init());
        assertEquals(List.of(), host.calls);
        assertEquals(0, bridge.contextDepth());
    }

    @Test
    void secondInitAfterShutdownRegistersEachFunctionOnce() {
        support.init();
        int registered = host.calls.size();
        // Shutdown lets go of the thread's class loader and standard input; the test runner needs them back.
        ClassLoader loader = Thread.currentThread().getContextClassLoader();
        java.io.InputStream in = System.in;
        try {
            bridge.fmxShutdown(false, 0, 0);
        } finally {
            Thread.currentThread().setContextClassLoader(loader);
            System.setIn(in);
        }
        assertEquals(registered * 2, host.calls.size(), "every function unregistered at shutdown");
        host.calls.clear();
        support.init();
        assertEquals(registered, host.calls.size());
        assertTrue(host.calls.stream().allMatch(call -> call.startsWith("register")), host.calls::toString);
    }

    @Test
    void resultsReachFileMakerWithCarriageReturns() {
        support.init();
        assertEquals("0:a\rb", support.call("Echo", "a\rb"));
        assertEquals("0:42", support.call("Count", "42"));
        assertEquals("0:", support.call("Nothing"));
        assertEquals(3, host.clearMemoryCount);
    }

    @Test
    void failingMethodAnswersErrorAndItsMessageIsTheLastError() {
        support.init();
        assertEquals("0:ERROR", support.call("Fail"));
        assertEquals("0:it failed", support.call("FixtureLastError"));
        support.call("Nothing");
        assertEquals("0:", support.call("FixtureLastError"));
    }

    @Test
    void unknownIdAnswersMinus3AndStillClearsMemory() {
        support.init();
        long result = host.value(new FakeData("untouched"));
        assertEquals(-3, bridge.doFunction((short) 12345, new long[0], result, false, 0, 0));
        assertEquals("untouched", host.values.get(result).text);
        assertEquals(1, host.clearMemoryCount);
        assertEquals(0, bridge.getCallCounter(), "failed calls are not counted");
    }

    /** Only readable as a custom type; its converter fails with a FileMaker code. */
    public static final class Token {
    }

    public static class TokenPlugin extends BridgeFixture {
        public FMType Tokenised(Token token) {
            return null;
        }
    }

    @Test
    void conversionFailuresAnswerMinus1OrTheFileMakerCodeAndPopTheContext() {
        Converters.add(new com.kivro.plinth.conversion.Converter() {
            @Override
            public boolean canConvertTo(Class<?> type) {
                return type == Token.class;
            }

            @Override
            public Object convertData(FMData raw, Class<?> type, PluginContext context) throws FMException {
                throw new FMException(509, "bad token");
            }
        });
        PluginBridge tokenBridge = new PluginBridge(TokenPlugin.class, host, false);
        tokenBridge.fmxInit((short) 51, null, 1, false, 0, 0);
        long result = host.value(FakeData.empty());

        long[] failingArgument = {host.value(FakeData.failing(new IllegalStateException("not readable")))};
        assertEquals(0, tokenBridge.doFunction(FunctionIds.fromName("Fail"), new long[0], result, false, 0, 0));
        assertEquals(-1, tokenBridge.doFunction(FunctionIds.fromName("Count"), failingArgument, result, false, 0, 0));
        // The failed conversion is the last error now, not the earlier call's "it failed".
        assertEquals(0, tokenBridge.doFunction(FunctionIds.fromName("FixtureLastError"), new long[0], result, false, 0, 0));
        assertEquals("not readable", host.values.get(result).text);
        assertEquals(509, tokenBridge.doFunction(FunctionIds.fromName("Tokenised"), host.arguments("t"), result,
                false, 0, 0));
        assertEquals(0, tokenBridge.doFunction(FunctionIds.fromName("FixtureLastError"), new long[0], result, false, 0, 0));
        assertEquals("(509): bad token", host.values.get(result).text);
        assertEquals(0, tokenBridge.contextDepth());
        assertEquals(5, host.clearMemoryCount);
    }

    public static class IdlePlugin extends BridgeFixture implements IdleHandler {
        @Override
        public void doIdle(int idleState) {
            events.add("idle " + idleState + " with context " + (getContext() != null));
            if (idleState == IDLE_UNSAFE) {
                throw new IllegalStateException("idle failed");
            }
        }
    }

    @Test
    void idleReachesTheHandlerOnlyOnFileMakersThreadAndOnlyWhenSafe() throws Exception {
        PluginBridge idleBridge = new PluginBridge(IdlePlugin.class, host, false);
        List<String> events = ((IdlePlugin) idleBridge.getThePlugin()).events;
        idleBridge.fmxInit((short) 51, null, 1, false, 0, 0);

        idleBridge.fmxIdle((short) IdleHandler.USER_IS_IDLE, false, 0, 0);
        idleBridge.fmxIdle((short) IdleHandler.USER_NOT_IDLE, true, 0, 0);
        Thread other = new Thread(() -> idleBridge.fmxIdle((short) IdleHandler.IDLE_SCRIPT_PAUSED, false, 0, 0));
        other.start();
        other.join();
        idleBridge.fmxIdle((short) IdleHandler.IDLE_UNSAFE, false, 0, 0);

        assertEquals(List.of("idle 0 with context true", "idle 4 with context true"), events);
        assertEquals(0, idleBridge.contextDepth(), "a failing handler is swallowed and its context popped");
    }

    @Test
    void garbageIsCollectedEvery10000CompletedCalls() {
        support.init();
        short id = support.idOf("Nothing");
        long result = host.value(FakeData.empty());
        for (int i = 1; i < PluginBridge.CALLS_PER_GARBAGE_COLLECTION; i++) {
            bridge.doFunction(id, new long[0], result, false, 0, 0);
        }
        assertEquals(PluginBridge.CALLS_PER_GARBAGE_COLLECTION - 1, bridge.getCallCounter());
        bridge.doFunction(id, new long[0], result, false, 0, 0);
        assertEquals(0, bridge.getCallCounter());
    }
}
