package com.kivro.fmplugin;

import com.kivro.plinth.PluginUtils;

/**
 * Reads the comparison's verbose setting: the option verbose=... in any letter case, or, in
 * the older positional form, a first optional text without "=".
 */
final class VerboseOption {
    private static final String KEY = "verbose";

    private VerboseOption() {
    }

    static boolean isOn(String[] options) {
        // The properties also hold every key lower-cased, so Verbose=true is found as verbose.
        String value = PluginUtils.backwardsCompatibleProperty(PluginUtils.convertKeyValuesToMap(options), options,
                KEY, 0);
        return value != null && (value.equals("verbose") || PluginUtils.booleanForString(value));
    }
}
