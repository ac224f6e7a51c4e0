package com.kivro.plinth;

/** Work that must run on FileMaker's thread, with the context of a live call. */
public interface FileMakerOperation {
    void run(PluginContext context) throws Exception;
}
