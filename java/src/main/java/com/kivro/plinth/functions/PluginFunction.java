package com.kivro.plinth.functions;

import com.kivro.plinth.FMException;
import com.kivro.plinth.Plugin;
import com.kivro.plinth.PluginContext;
import com.kivro.plinth.types.FMData;

/** One FileMaker external function offered by a plug-in. */
public interface PluginFunction {
    int EVALUATE_ON_SERVER = 1;
    int DISPLAY_CALC_FIELDS = 0x0100;
    int DISPLAY_AUTO_ENTER = 0x0200;
    int DISPLAY_VALIDATION = 0x0400;
    int DISPLAY_CUSTOM_FUNCTIONS = 0x0800;
    int DISPLAY_PRIVILEGES = 0x1000;
    int DISPLAY_GENERIC = 0x8000;
    int DISPLAY_IN_ALL_DIALOGS = 0xFF00;

    String getName();

    short getFunctionID();

    String getPrototype();

    int getMinArgs();

    int getMaxArgs();

    int getFlags();

    boolean isGuiFunction();

    Object[] convertParams(FMData[] rawParams, PluginContext context) throws FMException;

    Object invoke(Plugin plugin, Object[] args) throws Exception;
}
