package com.kivro.plinth;

/** A bridge over the fake host, initialised the way FileMaker starts a plug-in. */
class BridgeTestSupport {
    final FakeHost host = new FakeHost();
    final PluginBridge bridge = new PluginBridge(BridgeFixture.class, host, false);
    final BridgeFixture plugin = (BridgeFixture) bridge.getThePlugin();

    short init() {
        return bridge.fmxInit((short) 51, "Pro 12.0v1", 1, false, 0, 0);
    }

    short idOf(String name) {
        for (short id : bridge.getRegistry().ids()) {
            if (bridge.getRegistry().lookup(id).getName().equals(name)) {
                return id;
            }
        }
        throw new IllegalArgumentException(name);
    }

    /** Calls a function; returns "code:result text". */
    String call(String name, String... arguments) {
        FakeData result = FakeData.empty();
        result.set("untouched");
        long resultHandle = host.value(result);
        short code = bridge.doFunction(idOf(name), host.arguments(arguments), resultHandle, false, 0, 42);
        return code + ":" + result.text;
    }
}
