package com.kivro.plinth;

import com.kivro.plinth.functions.StaticFunction;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.QuadChar;

/** A plug-in whose methods cover the discovery rules. */
public class DiscoveryFixture extends Plugin {
    @Override
    public QuadChar getShortId() {
        return new QuadChar("DSCV");
    }

    @Override
    public String getName() {
        return "Discovery fixture";
    }

    @Override
    public String getHelpText() {
        return "";
    }

    @Override
    protected VersionInfo getVersion() {
        return new VersionInfo("1");
    }

    @Override
    public boolean customizeFunction(StaticFunction function) {
        if (function.getName().equals("Gui")) {
            function.setGuiFunction(true);
        }
        return !function.getName().equals("Dropped");
    }

    public FMText Bare(String a, long b) {
        return null;
    }

    @FMFunction(prototype = "path {; flatten=true }")
    public FMText Annotated(String path, String... options) {
        return null;
    }

    public FMText WithMethod(String x, Integer y) {
        return null;
    }

    public String WithMethodPrototype() {
        return "x { ; y }";
    }

    public FMText Trailing(String... rest) {
        return null;
    }

    public FMText BrokenPrototype() {
        return null;
    }

    public String BrokenPrototypePrototype() {
        throw new IllegalStateException("broken");
    }

    public FMText Gui() {
        return null;
    }

    public FMText Dropped() {
        return null;
    }

    public FMText Unsupported(Object anything) {
        return null;
    }

    public static FMText StaticOne() {
        return null;
    }

    public String NotAFunction() {
        return null;
    }
}
