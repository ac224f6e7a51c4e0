package com.kivro.plinth.functions;

import com.kivro.plinth.Plugin;
import com.kivro.plinth.types.FMType;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * Finds plug-in functions: any public method returning a FileMaker value type, whatever its
 * name. They come sorted by name (then by parameter types): the runtime lists methods in no
 * set order, and two names whose ids collide are settled by which registers first.
 */
public final class MethodScanner {
    private static final Logger log = Logger.getLogger(MethodScanner.class.getName());

    private MethodScanner() {
    }

    public static List<Method> findFMFunctions(Class<?> pluginClass) {
        List<Method> found = new ArrayList<>();
        for (Method method : pluginClass.getMethods()) {
            if (method.getDeclaringClass() == Plugin.class) {
                continue;
            }
            if (FMType.class.isAssignableFrom(method.getReturnType())) {
                found.add(method);
            } else if (log.isLoggable(Level.FINER)) {
                log.finer("Skipping method: " + method);
            }
        }
        found.sort(Comparator.comparing(Method::getName).thenComparing(m -> Arrays.toString(m.getParameterTypes())));
        if (log.isLoggable(Level.FINER)) {
            log.finer("Methods found: " + found);
        }
        return found;
    }
}
