package com.kivro.quillet;

import com.kivro.plinth.FMFunction;
import com.kivro.plinth.QuadChar;
import com.kivro.plinth.RegisterablePlugin;
import com.kivro.plinth.VersionInfo;
import com.kivro.plinth.types.FMType;
import java.util.logging.Logger;

/**
 * The Quillet plug-in. Every public method returning a FileMaker value is one FileMaker
 * function; the document, comparison and pattern functions join as their models arrive.
 */
public class Quillet extends RegisterablePlugin {
    private static final QuadChar SHORT_ID = new QuadChar("QLLT");
    private static final VersionInfo VERSION = new VersionInfo("1.31");

    private final Logger log = Logger.getLogger(Quillet.class.getName());

    @Override
    public QuadChar getShortId() {
        return SHORT_ID;
    }

    @Override
    public String getName() {
        return "Ternwick Quillet";
    }

    @Override
    public String getHelpText() {
        return "Manipulate and compare text, read and write documents";
    }

    @Override
    protected VersionInfo getVersion() {
        return VERSION;
    }

    @Override
    public void shutdown() {
        super.shutdown();
        log.fine("Quillet shut down");
    }

    @FMFunction
    public FMType QuilletVersion() {
        return defaultVersion();
    }

    /** The error of the last failing call before this one; empty when it succeeded. */
    @FMFunction
    public FMType QuilletLastError() {
        return defaultLastError();
    }
}
