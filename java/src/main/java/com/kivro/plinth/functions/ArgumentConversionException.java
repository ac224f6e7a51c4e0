package com.kivro.plinth.functions;

import com.kivro.plinth.FMException;

/**
 * An argument that the function's parameter type cannot take. It keeps FileMaker's answer for
 * such a call (an unknown error, -1), and its message is written for the user: which argument
 * of which function, why, and what the parameter accepts.
 */
public class ArgumentConversionException extends FMException {
    /** Longest reason kept: the reason quotes the argument, which may be a whole document. */
    static final int REASON_LIMIT = 300;

    public ArgumentConversionException(String function, int position, String reason, String accepted,
            Throwable cause) {
        super(UNKNOWN_ERROR, message(function, position, reason, accepted), cause);
    }

    private static String message(String function, int position, String reason, String accepted) {
        String shown = reason == null ? "it cannot be read" : reason;
        if (shown.length() > REASON_LIMIT) {
            int end = Character.isHighSurrogate(shown.charAt(REASON_LIMIT - 1)) ? REASON_LIMIT - 1 : REASON_LIMIT;
            shown = shown.substring(0, end) + "…";
        }
        String message = "Argument " + position + " of " + function + " cannot be used: " + shown;
        return accepted == null ? message : message + ". " + accepted;
    }

    /** The message alone, without the error code that FMException puts before it. */
    @Override
    public String getMessage() {
        return getErrorMessage();
    }
}
