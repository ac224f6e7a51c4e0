package com.kivro.plinth.functions;

import com.kivro.plinth.HostServices;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The functions registered with FileMaker, by the id FileMaker calls back with. Two names
 * that hash to one id both get registered, the later one under the next free id; a second
 * registration under the same name replaces the first.
 */
public final class FunctionRegistry {
    private static final Logger log = Logger.getLogger(FunctionRegistry.class.getName());

    private final Map<Short, PluginFunction> functionIDMap = new LinkedHashMap<>();
    private final HostServices host;

    public FunctionRegistry(HostServices host) {
        this.host = host;
    }

    /** Registers the function and returns the id FileMaker will call it with. */
    public synchronized short register(String pluginId, PluginFunction function) {
        log.log(Level.INFO, "{0} registering {1}", new Object[] {pluginId, function});
        String name = function.getName();
        short id = function.getFunctionID();
        PluginFunction holder;
        while ((holder = functionIDMap.get(id)) != null) {
            if (!holder.getName().equals(name)) {
                id++;
                log.warning("*** WARNING: function: " + name + " assigned new ID to avoid overwriting function: "
                        + holder.getName());
                continue;
            }
            log.warning("*** WARNING: function " + name + " with ID " + id
                    + " has already been registered with the function ID for " + holder.getName() + ". " + name
                    + " will replace it in the function list.");
            host.unregisterFunction(pluginId, id);
            break;
        }
        try {
            host.registerFunction(pluginId, id, name, PrototypeRules.signature(name, function.getPrototype()),
                    function.getMinArgs(), function.getMaxArgs(), function.getFlags());
        } finally {
            log.fine("_registerFunction returned");
        }
        functionIDMap.put(id, function);
        return id;
    }

    public synchronized void unregister(String pluginId, short id) {
        log.log(Level.INFO, "{0} unregistering function with ID {1}", new Object[] {pluginId, id});
        if (!functionIDMap.containsKey(id)) {
            log.warning("*** WARNING: function was never registered with ID " + id + "; it cannot be unregistered.");
        }
        host.unregisterFunction(pluginId, id);
        functionIDMap.remove(id);
    }

    public synchronized void unregisterAll(String pluginId) {
        for (Short id : new ArrayList<>(functionIDMap.keySet())) {
            unregister(pluginId, id);
        }
    }

    public synchronized PluginFunction lookup(short id) {
        return functionIDMap.get(id);
    }

    public synchronized List<Short> ids() {
        return new ArrayList<>(functionIDMap.keySet());
    }
}
