package com.kivro.plinth.functions;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import com.kivro.plinth.FakeHost;
import com.kivro.plinth.StubFunction;
import java.util.List;
import org.junit.jupiter.api.Test;

class FunctionRegistryTest {
    private final FakeHost host = new FakeHost();
    private final FunctionRegistry registry = new FunctionRegistry(host);

    @Test
    void collidingNamesTakeTheNextFreeIdWrappingAt16Bits() {
        PluginFunction first = new StubFunction("First", 32767);
        PluginFunction second = new StubFunction("Second", 32767);
        PluginFunction third = new StubFunction("Third", -32768);

        assertEquals(32767, registry.register("TEST", first));
        assertEquals(-32768, registry.register("TEST", second));
        assertEquals(-32767, registry.register("TEST", third));

        assertSame(first, registry.lookup((short) 32767));
        assertSame(second, registry.lookup((short) -32768));
        assertSame(third, registry.lookup((short) -32767));
        assertEquals(List.of("register TEST 32767 First 0..0", "register TEST -32768 Second 0..0",
                "register TEST -32767 Third 0..0"), host.calls);
    }

    @Test
    void namesWithTheSameHashBothGetRegistered() {
        // "Aa" and "BB" have the same string hash.
        assertEquals(FunctionIds.fromName("FnAa"), FunctionIds.fromName("FnBB"));
        short a = registry.register("TEST", new StubFunction("FnAa"));
        short b = registry.register("TEST", new StubFunction("FnBB"));
        assertEquals((short) (a + 1), b);
    }

    @Test
    void sameNameReplacesTheEarlierRegistrationUnderItsId() {
        PluginFunction before = new StubFunction("Same", 7);
        PluginFunction after = new StubFunction("Same", 7);
        registry.register("TEST", new StubFunction("Other", 7));
        registry.register("TEST", before);
        registry.register("TEST", after);

        assertSame(after, registry.lookup((short) 8));
        assertEquals(List.of((short) 7, (short) 8), registry.ids());
        assertEquals(List.of("register TEST 7 Other 0..0", "register TEST 8 Same 0..0", "unregister TEST 8",
                "register TEST 8 Same 0..0"), host.calls);
    }

    @Test
    void unregisteringAlwaysAsksFileMakerToDropTheId() {
        registry.register("TEST", new StubFunction("One", 1));
        registry.register("TEST", new StubFunction("Two", 2));
        registry.unregister("TEST", (short) 99);
        registry.unregisterAll("TEST");

        assertEquals(List.of(), registry.ids());
        assertEquals(List.of("unregister TEST 99", "unregister TEST 1", "unregister TEST 2"),
                host.calls.subList(2, host.calls.size()));
    }
}
