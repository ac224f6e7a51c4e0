package com.kivro.plinth;

import java.util.logging.Logger;

/** The maker's plug-in base: a preferences action with bug reporting and support links. */
public abstract class KivroPlugin extends Plugin implements Configurable {
    private static final Logger log = Logger.getLogger(KivroPlugin.class.getName());

    /** The support page behind "Ask a question"; null hides the button. */
    public String getSupportUrl() {
        return null;
    }

    /** The preferences dialog is shown here once the dialog work is in place. */
    @Override
    public void configure() {
        log.info("No preferences dialog is available for " + getName());
    }
}
