package com.kivro.plinth.functions;

/**
 * Reads the argument counts out of a prototype text. Optional arguments are written inside
 * "{ }" or "[ ]" together with their separating ";", so everything before the first bracket
 * is required.
 */
public final class PrototypeRules {
    private PrototypeRules() {
    }

    /** The minimum argument count, or null when the prototype has no optional part. */
    public static Integer minimumArguments(String prototype) {
        if (prototype == null) {
            return null;
        }
        int bracket = prototype.indexOf('[');
        if (bracket < 0) {
            bracket = prototype.indexOf('{');
        }
        if (bracket < 0) {
            return null;
        }
        if (prototype.startsWith("[") || prototype.startsWith("{")) {
            return 0;
        }
        // String.split drops trailing empty parts, which is exactly the counting rule.
        return prototype.substring(0, bracket).split(";").length;
    }

    /** The text FileMaker shows: the bare name, or name + "( " + prototype + " )". */
    public static String signature(String name, String prototype) {
        if (prototype == null || prototype.trim().isEmpty()) {
            return name;
        }
        return name + "( " + prototype + " )";
    }
}
