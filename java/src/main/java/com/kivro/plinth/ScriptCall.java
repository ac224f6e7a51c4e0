package com.kivro.plinth;

/** A request to run a FileMaker script; records why it could not be started. */
public class ScriptCall {
    private final String filename;
    private final String scriptName;
    private final String params;
    private int scriptControl = PluginBridge.SCRIPT_PAUSE;
    private volatile FMException executionException;
    private Object userInfo;

    public ScriptCall(String filename, String scriptName, String params) {
        if (filename == null) {
            throw new IllegalArgumentException("filename must not be null.");
        }
        if (scriptName == null) {
            throw new IllegalArgumentException("scriptName must not be null.");
        }
        this.filename = filename;
        this.scriptName = scriptName;
        this.params = params;
    }

    public String getFilename() {
        return filename;
    }

    public String getScriptName() {
        return scriptName;
    }

    public String getParams() {
        return params;
    }

    public int getScriptControl() {
        return scriptControl;
    }

    public void setScriptControl(int scriptControl) {
        this.scriptControl = scriptControl;
    }

    public FMException getExecutionException() {
        return executionException;
    }

    void setExecutionException(FMException executionException) {
        this.executionException = executionException;
    }

    public Object getUserInfo() {
        return userInfo;
    }

    public void setUserInfo(Object userInfo) {
        this.userInfo = userInfo;
    }

    @Override
    public String toString() {
        return "script '" + scriptName + "' in file '" + filename + "' with parameter '" + params + "'";
    }
}
