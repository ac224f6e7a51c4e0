package com.kivro.plinth;

/**
 * A failure that carries a FileMaker error code. When it escapes the framework's own steps
 * around a call, its code is what FileMaker receives.
 */
public class FMException extends Exception {
    public static final short UNKNOWN_ERROR = -1;

    private final short errorCode;
    private final String errorMessage;

    public FMException(int errorCode) {
        super(String.valueOf((short) errorCode));
        this.errorCode = (short) errorCode;
        this.errorMessage = null;
    }

    public FMException(int errorCode, String errorMessage) {
        super("(" + (short) errorCode + "): " + errorMessage);
        this.errorCode = (short) errorCode;
        this.errorMessage = errorMessage;
    }

    public FMException(int errorCode, String errorMessage, Throwable cause) {
        this(errorCode, errorMessage);
        initCause(cause);
    }

    public short getErrorCode() {
        return errorCode;
    }

    public String getErrorMessage() {
        return errorMessage;
    }
}
