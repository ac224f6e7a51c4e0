package com.kivro.plinth;

/** A plug-in that wants FileMaker's idle messages. */
public interface IdleHandler {
    int USER_IS_IDLE = 0;
    int USER_NOT_IDLE = 1;
    int IDLE_SCRIPT_PAUSED = 2;
    int IDLE_SCRIPT_RUNNING = 3;
    int IDLE_UNSAFE = 4;

    void doIdle(int idleState) throws Exception;
}
