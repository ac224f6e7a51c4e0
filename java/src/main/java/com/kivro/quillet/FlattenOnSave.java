package com.kivro.quillet;

/**
 * A document that can be saved flattened (a PDF form whose fields become page content). Both
 * save functions set the flag before every save, so each save decides for itself.
 */
public interface FlattenOnSave {
    void setFlatten(boolean flatten);
}
