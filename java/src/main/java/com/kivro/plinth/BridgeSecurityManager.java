package com.kivro.plinth;

import java.security.Permission;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.logging.Logger;

/**
 * Permits everything except replacing it, so no other code in FileMaker's VM can swap the
 * security manager under us; the bridge itself removes it during shutdown.
 */
@SuppressWarnings("removal")
final class BridgeSecurityManager extends SecurityManager {
    private static final Logger log = Logger.getLogger(BridgeSecurityManager.class.getName());
    private static final String SET_SECURITY_MANAGER = "setSecurityManager";
    private static final AtomicBoolean refusalLogged = new AtomicBoolean();

    private final PluginBridge bridge;

    BridgeSecurityManager(PluginBridge bridge) {
        this.bridge = bridge;
    }

    @Override
    public void checkPermission(Permission permission) {
        if (permission instanceof RuntimePermission && SET_SECURITY_MANAGER.equals(permission.getName())) {
            if (bridge.isInShutdown()) {
                log.info("setSecurityManager permitted because we are in shutdown mode");
                return;
            }
            String message = "You cannot change the security manager once it is installed by the Ternwick plugin library";
            log.info(message);
            throw new SecurityException(message);
        }
    }

    @Override
    public void checkPermission(Permission permission, Object context) {
        checkPermission(permission);
    }

    /**
     * True when installed. Java 24 and later refuse every security manager (18 to 23 unless
     * the VM was started to allow one), and another manager may refuse ours: the bridge then
     * works without one, and says so once per VM in the log, without a stack trace.
     */
    static boolean install(PluginBridge bridge) {
        try {
            System.setSecurityManager(new BridgeSecurityManager(bridge));
            log.info("Ternwick custom SecurityManager has been installed");
            return true;
        } catch (SecurityException | UnsupportedOperationException e) {
            if (refusalLogged.compareAndSet(false, true)) {
                log.config("Running without a security manager: Java " + Runtime.version().feature()
                        + " refused to install one (" + e.getMessage() + ")");
            }
            return false;
        }
    }

    static void remove() {
        System.setSecurityManager(null);
    }
}
