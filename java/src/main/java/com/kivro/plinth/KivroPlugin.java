package com.kivro.plinth;

import com.kivro.KivroPluginConfigDialog;
import java.util.logging.Logger;

/** The maker's plug-in base: a preferences action with bug reporting and support links. */
public abstract class KivroPlugin extends Plugin implements Configurable {
    private static final Logger log = Logger.getLogger(KivroPlugin.class.getName());

    /** The support page behind "Ask a question"; null hides the button. */
    public String getSupportUrl() {
        return null;
    }

    /** Shows the preferences dialog over FileMaker's window and waits until it is closed. */
    @Override
    public void configure() {
        log.fine("Showing the configuration dialog of " + getName());
        KivroPluginConfigDialog dialog = new KivroPluginConfigDialog(this, PluginBridge.getRootFrame());
        dialog.setVisible(true);
    }
}
