package com.kivro.plinth;

/** FileMaker refused to evaluate a calculation or an SQL query. */
public class FmCalculationException extends FMException {
    public FmCalculationException(int errorCode) {
        super(errorCode);
    }

    public FmCalculationException(int errorCode, String errorMessage) {
        super(errorCode, errorMessage);
    }
}
