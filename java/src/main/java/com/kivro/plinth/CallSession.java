package com.kivro.plinth;

/**
 * The server session of the call this thread is running. Set for the length of a call on the
 * thread that runs the plug-in's method (which may be the toolkit's thread for a GUI function),
 * so per-session state can be found without passing the context around. 0 is the one shared
 * session: every call outside a server session, and code running outside any call.
 */
public final class CallSession {
    public static final long SHARED = 0;

    private static final ThreadLocal<Long> current = ThreadLocal.withInitial(() -> SHARED);

    private CallSession() {
    }

    /** The session of the call in progress on this thread. */
    public static long current() {
        return current.get();
    }

    /** Makes `session` this thread's session; answers the one it replaces, for {@link #restore}. */
    static long enter(long session) {
        long previous = current.get();
        current.set(session);
        return previous;
    }

    /** Puts back what {@link #enter} replaced (a re-entrant call ends inside an outer one). */
    static void restore(long previous) {
        if (previous == SHARED) {
            current.remove();
        } else {
            current.set(previous);
        }
    }
}
