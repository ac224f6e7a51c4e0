package com.kivro.plinth.functions;

import com.kivro.plinth.errors.FailureText;
import com.kivro.plinth.FMException;
import com.kivro.plinth.Plugin;
import com.kivro.plinth.PluginContext;
import com.kivro.plinth.conversion.Converter;
import com.kivro.plinth.conversion.Converters;
import com.kivro.plinth.conversion.UnsupportedTypeConversionException;
import com.kivro.plinth.types.FMData;
import java.lang.reflect.Array;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * A FileMaker function backed by one public method of the plug-in. A trailing array
 * parameter takes any number of optional arguments.
 */
public final class StaticFunction implements PluginFunction {
    private static final Logger log = Logger.getLogger(StaticFunction.class.getName());

    private final Method targetMethod;
    private final List<Class<?>> paramClasses;
    private final List<Converter> paramConverters;
    private final int argCount;
    private final boolean trailingArray;
    private String name;
    private short functionID;
    private String prototype;
    private Integer minArgs;
    private final int maxArgs;
    private int flags = DISPLAY_IN_ALL_DIALOGS;
    private boolean isGuiFunction;

    /** Fails when a parameter type has no converter; such a method cannot be offered. */
    public StaticFunction(Method method) throws UnsupportedTypeConversionException {
        this.targetMethod = method;
        Class<?>[] types = method.getParameterTypes();
        this.argCount = types.length;
        this.trailingArray = argCount > 0 && types[argCount - 1].isArray();
        this.maxArgs = trailingArray ? -1 : argCount;
        List<Class<?>> classes = new ArrayList<>();
        List<Converter> converters = new ArrayList<>();
        for (int i = 0; i < argCount; i++) {
            Class<?> type = trailingArray && i == argCount - 1 ? types[i].getComponentType() : types[i];
            classes.add(type);
            converters.add(Converters.forClass(type));
        }
        this.paramClasses = Collections.unmodifiableList(classes);
        this.paramConverters = Collections.unmodifiableList(converters);
        setName(method.getName());
        List<String> simpleNames = new ArrayList<>();
        for (Class<?> type : types) {
            simpleNames.add(type.getSimpleName());
        }
        this.prototype = String.join(" ; ", simpleNames);
    }

    @Override
    public Object[] convertParams(FMData[] rawParams, PluginContext context) throws FMException {
        Object[] converted = new Object[argCount];
        int fixed = trailingArray ? argCount - 1 : argCount;
        try {
            for (int n = 0; n < fixed; n++) {
                if (n < rawParams.length) {
                    converted[n] = convert(n, n + 1, rawParams[n], context);
                } else {
                    // Primitive defaults only work without a trailing array: FileMaker's
                    // optional-argument order is then known from the position alone.
                    converted[n] = trailingArray ? null : defaultValue(paramClasses.get(n));
                }
            }
            if (trailingArray) {
                int remaining = rawParams.length - fixed;
                if (remaining > 0) {
                    Object rest = Array.newInstance(paramClasses.get(fixed), remaining);
                    for (int i = 0; i < remaining; i++) {
                        Array.set(rest, i, convert(fixed, fixed + i + 1, rawParams[fixed + i], context));
                    }
                    converted[fixed] = rest;
                }
            }
        } catch (IndexOutOfBoundsException e) {
            log.log(Level.WARNING, "error in convertParams", e);
            // The function's text form names it with its id and argument counts.
            throw new IllegalArgumentException(
                    this + " Expected " + argCount + " parameters, but received " + rawParams.length, e);
        }
        return converted;
    }

    /** Converts the argument at {@code position} (from 1) for parameter {@code index}. */
    private Object convert(int index, int position, FMData raw, PluginContext context) throws FMException {
        Converter converter = paramConverters.get(index);
        try {
            return converter.convertData(raw, paramClasses.get(index), context);
        } catch (IllegalArgumentException e) {
            throw new ArgumentConversionException(getName(), position, FailureText.withoutClassNames(e.getMessage()),
                    converter.acceptedForms(), e);
        }
    }

    static Object defaultValue(Class<?> type) {
        if (!type.isPrimitive()) {
            return null;
        }
        if (type == boolean.class) {
            return false;
        } else if (type == int.class) {
            return 0;
        } else if (type == long.class) {
            return 0L;
        } else if (type == double.class) {
            return 0d;
        } else if (type == float.class) {
            return 0f;
        } else if (type == short.class) {
            return (short) 0;
        } else if (type == byte.class) {
            return (byte) 0;
        } else if (type == char.class) {
            return (char) 0;
        }
        throw new IllegalStateException("Unknown primitive type '" + type + "'");
    }

    @Override
    public Object invoke(Plugin plugin, Object[] args) throws Exception {
        try {
            return targetMethod.invoke(plugin, args);
        } catch (IllegalArgumentException e) {
            log.log(Level.SEVERE, "Make sure that PRIMITIVE TYPES ARE NOT USED AS OPTIONAL PARAMS", e);
            throw e;
        }
    }

    public Method getTargetMethod() {
        return targetMethod;
    }

    List<Class<?>> getParamClasses() {
        return paramClasses;
    }

    @Override
    public String getName() {
        return name;
    }

    /** The id follows the name, so renaming a function also moves its id. */
    public void setName(String name) {
        this.name = name;
        this.functionID = FunctionIds.fromName(name);
    }

    @Override
    public short getFunctionID() {
        return functionID;
    }

    @Override
    public String getPrototype() {
        return prototype;
    }

    public void setPrototype(String prototype) {
        this.prototype = prototype;
    }

    @Override
    public int getMinArgs() {
        return minArgs == null ? maxArgs : minArgs;
    }

    public void setMinArgs(Integer minArgs) {
        this.minArgs = minArgs;
    }

    @Override
    public int getMaxArgs() {
        return maxArgs;
    }

    @Override
    public int getFlags() {
        return flags;
    }

    public void setFlags(int flags) {
        this.flags = flags;
    }

    @Override
    public boolean isGuiFunction() {
        return isGuiFunction;
    }

    public void setGuiFunction(boolean guiFunction) {
        this.isGuiFunction = guiFunction;
    }

    @Override
    public String toString() {
        return "PluginFunction{name='" + name + "'" + ", functionID=" + functionID + ", minArgs=" + getMinArgs()
                + ", maxArgs=" + maxArgs + "}";
    }
}
