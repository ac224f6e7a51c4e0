package com.kivro.plinth;

import java.util.logging.Level;
import java.util.logging.Logger;

/** The base of product plug-ins: loads the framework properties operators may set. */
public abstract class RegisterablePlugin extends KivroPlugin implements Configurable {
    private static final Logger log = Logger.getLogger(RegisterablePlugin.class.getName());

    @Override
    public void init() {
        super.init();
        try {
            PluginUtils.loadPlinthProperties();
        } catch (RuntimeException e) {
            log.log(Level.WARNING, "Could not load plinth properties", e);
        }
    }
}
