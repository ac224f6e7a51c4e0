package com.kivro.plinth.clipboard;

/** Kinds of FileMaker objects on the clipboard, in the order a best format is chosen. */
public enum ClipboardType {
    layout, script, scriptStep, field, table, customFunction, plainText
}
