package com.kivro.plinth;

/** FileMaker refused to start a script; the two common codes get a readable message. */
public class FmScriptException extends FMException {
    private static final int NO_SUCH_FILE = 100;
    private static final int NO_SUCH_SCRIPT = 104;

    private final String filename;
    private final String scriptname;

    public FmScriptException(int errorCode) {
        this(errorCode, null, null);
    }

    public FmScriptException(int errorCode, String errorMessage) {
        super(errorCode, errorMessage);
        this.filename = null;
        this.scriptname = null;
    }

    public FmScriptException(int errorCode, String filename, String scriptname) {
        super(errorCode);
        this.filename = filename;
        this.scriptname = scriptname;
    }

    public String getFilename() {
        return filename;
    }

    public String getScriptname() {
        return scriptname;
    }

    @Override
    public String getMessage() {
        if (getErrorCode() == NO_SUCH_SCRIPT && scriptname != null) {
            return "Error 104: There is no script named '" + scriptname + "' in file '" + filename + "'";
        }
        if (getErrorCode() == NO_SUCH_FILE && filename != null) {
            return "Error 100: There is no file open named '" + filename + "'";
        }
        return super.getMessage();
    }
}
