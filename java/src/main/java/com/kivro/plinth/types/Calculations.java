package com.kivro.plinth.types;

/** What a value needs from the call it is read in: FileMaker's calculations, such as Get(FilePath). */
public interface Calculations {
    FMData evaluateExpression(String expression) throws Exception;
}
