package com.kivro.plinth;

import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMType;
import com.kivro.plinth.types.QuadChar;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** A plug-in for driving the bridge: its functions record what ran, on which thread. */
public class BridgeFixture extends Plugin {
    final List<String> events = Collections.synchronizedList(new ArrayList<>());
    volatile Runnable hook;
    volatile boolean compatible = true;

    @Override
    public QuadChar getShortId() {
        return new QuadChar("BRDG");
    }

    @Override
    public String getName() {
        return "Bridge fixture";
    }

    @Override
    public String getHelpText() {
        return "";
    }

    @Override
    protected VersionInfo getVersion() {
        return new VersionInfo("2");
    }

    @Override
    public boolean isVersionCompatible(short apiVersion, short applicationType) {
        return compatible;
    }

    @FMFunction(prototype = "text")
    public FMText Echo(String text) {
        return new FMText(text, true);
    }

    public FMType Nothing() {
        return null;
    }

    public FMText Fail() throws FeedbackException {
        throw new FeedbackException("it failed");
    }

    public FMType FixtureLastError() {
        return defaultLastError();
    }

    public FMText Count(int number) {
        return new FMText(String.valueOf(number));
    }

    /** Records its call, and runs the test's hook inside it. */
    public FMText Hook() {
        events.add("Hook on " + Thread.currentThread().getName() + " in " + getContext().getWhichFunction().getName());
        Runnable action = hook;
        if (action != null) {
            action.run();
        }
        events.add("Hook sees " + getContext().getWhichFunction().getName());
        return new FMText("hooked");
    }
}
