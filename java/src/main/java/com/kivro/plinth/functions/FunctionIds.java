package com.kivro.plinth.functions;

/**
 * Function ids come from the name alone, so a function keeps its id across runs and
 * versions and FileMaker calculations that were saved with it keep working.
 */
public final class FunctionIds {
    private FunctionIds() {
    }

    public static short fromName(String name) {
        // Math.abs leaves Integer.MIN_VALUE as it is; its low 16 bits are then 0.
        return (short) Math.abs(name.hashCode());
    }
}
