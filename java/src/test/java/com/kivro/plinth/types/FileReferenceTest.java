package com.kivro.plinth.types;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class FileReferenceTest {
    /** The Windows line of a reference names a drive or a share once its slashes turn. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {"/C:/pics/x.jpg|C:\\pics\\x.jpg", "//server/share/x.jpg|\\\\server\\share\\x.jpg",
        "/pics/x.jpg|\\pics\\x.jpg"})
    void windowsPathsNameTheDrive(String winPath, String expected) {
        assertEquals(expected, FileReference.windowsPath(winPath));
    }
}
