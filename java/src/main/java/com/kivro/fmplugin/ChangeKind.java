package com.kivro.fmplugin;

/** The three ways a piece of text can differ between the two texts compared. */
public enum ChangeKind {
    ADDED,
    DELETED,
    MODIFIED
}
