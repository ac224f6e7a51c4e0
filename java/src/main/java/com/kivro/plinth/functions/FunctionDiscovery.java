package com.kivro.plinth.functions;

import com.kivro.plinth.FMFunction;
import com.kivro.plinth.Plugin;
import com.kivro.plinth.conversion.UnsupportedTypeConversionException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/** Turns a plug-in's candidate methods into functions ready for registration, in name order (see {@link MethodScanner}). */
public final class FunctionDiscovery {
    private static final Logger log = Logger.getLogger(FunctionDiscovery.class.getName());

    private FunctionDiscovery() {
    }

    public static List<PluginFunction> discover(Plugin plugin) {
        log.log(Level.FINE, "{0} scanning functions", plugin.getName());
        List<PluginFunction> functions = new ArrayList<>();
        for (Method method : MethodScanner.findFMFunctions(plugin.getClass())) {
            if (method.getName().equals("invokeFunction") || Modifier.isStatic(method.getModifiers())) {
                continue;
            }
            StaticFunction function;
            try {
                function = new StaticFunction(method);
            } catch (UnsupportedTypeConversionException e) {
                log.log(Level.WARNING, "Can't do conversions for at least one plugin function", e);
                continue;
            }
            String prototype = prototypeFor(plugin, method);
            function.setPrototype(prototype);
            function.setMinArgs(PrototypeRules.minimumArguments(prototype));
            if (plugin.customizeFunction(function)) {
                functions.add(function);
            }
        }
        return functions;
    }

    /** The annotation wins; otherwise a public no-argument method named after the function. */
    static String prototypeFor(Plugin plugin, Method method) {
        FMFunction annotation = method.getAnnotation(FMFunction.class);
        if (annotation != null) {
            return annotation.prototype();
        }
        String name = method.getName() + "Prototype";
        Method prototypeMethod;
        try {
            prototypeMethod = plugin.getClass().getMethod(name);
        } catch (NoSuchMethodException e) {
            log.fine("Couldn't find prototype method: " + name);
            return "";
        }
        try {
            Object returned = prototypeMethod.invoke(plugin);
            String text = returned == null ? "" : returned.toString();
            log.finer("Found prototype method named " + name + " which returned " + text);
            return text;
        } catch (IllegalAccessException | InvocationTargetException | RuntimeException e) {
            log.log(Level.SEVERE, "Error when trying to invoke the prototype method", e);
            return "";
        }
    }
}
