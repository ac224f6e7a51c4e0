package com.kivro.plinth;

/** A plug-in with a preferences action behind FileMaker's Configure button. */
public interface Configurable {
    void configure();
}
