package com.kivro.plinth;

import com.kivro.plinth.functions.FunctionIds;
import com.kivro.plinth.functions.PluginFunction;
import com.kivro.plinth.types.FMData;

/** A function known only by name and id, for registration tests. */
public class StubFunction implements PluginFunction {
    private final String name;
    private final short id;

    public StubFunction(String name) {
        this(name, FunctionIds.fromName(name));
    }

    public StubFunction(String name, int id) {
        this.name = name;
        this.id = (short) id;
    }

    @Override
    public String getName() {
        return name;
    }

    @Override
    public short getFunctionID() {
        return id;
    }

    @Override
    public String getPrototype() {
        return "";
    }

    @Override
    public int getMinArgs() {
        return 0;
    }

    @Override
    public int getMaxArgs() {
        return 0;
    }

    @Override
    public int getFlags() {
        return DISPLAY_IN_ALL_DIALOGS;
    }

    @Override
    public boolean isGuiFunction() {
        return false;
    }

    @Override
    public Object[] convertParams(FMData[] rawParams, PluginContext context) {
        return new Object[0];
    }

    @Override
    public Object invoke(Plugin plugin, Object[] args) {
        return null;
    }
}
