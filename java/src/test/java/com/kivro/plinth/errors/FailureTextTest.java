package com.kivro.plinth.errors;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FMException;
import com.kivro.plinth.FeedbackException;
import java.io.EOFException;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.lang.reflect.InvocationTargetException;
import java.net.ConnectException;
import java.net.SocketTimeoutException;
import java.net.UnknownHostException;
import java.nio.file.AccessDeniedException;
import java.nio.file.NoSuchFileException;
import java.util.regex.PatternSyntaxException;
import java.util.stream.Stream;
import javax.xml.stream.XMLStreamException;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class FailureTextTest {
    private static final String INTERNAL =
            "The plug-in met an internal problem it could not handle; the plug-in's log has the details";
    private static final String XML_LIMIT = "JAXP00010001: The parser has encountered more than \"64000\" entity "
            + "expansions in this document; this is the limit imposed by the JDK.";

    static Stream<Arguments> failures() {
        return Stream.of(
                // Our own refusals stand as written, with the reason their cause gives.
                Arguments.of(new FeedbackException("Name must not be empty"), "Name must not be empty"),
                Arguments.of(new FeedbackException("Could not read a.docx", new IOException("Stream closed")),
                        "Could not read a.docx: Stream closed"),
                Arguments.of(new FeedbackException("Could not read a.docx.", new EOFException()),
                        "Could not read a.docx. The data ended early; the file may be truncated or damaged"),
                Arguments.of(new FeedbackException("Could not read a.docx: Stream closed",
                        new IOException("Stream closed")), "Could not read a.docx: Stream closed"),
                Arguments.of(new FeedbackException("Failed writing XML",
                        new IllegalStateException(new IOException("No space left on device"))),
                        "Failed writing XML: No space left on device"),
                Arguments.of(new FMException(-2, "x"), "(-2): x"),
                Arguments.of(new FMException(7), "7"),
                // The runtime's and libraries' failures never by their class name.
                Arguments.of(new SecurityException("Local file access is not available due to security "
                        + "restrictions on this server."), "Local file access is not available due to security "
                                + "restrictions on this server."),
                Arguments.of(new IllegalArgumentException("Invalid data parameter supplied"),
                        "Invalid data parameter supplied"),
                Arguments.of(new IllegalStateException("java.io.IOException: Bad header"), "Bad header"),
                Arguments.of(new RuntimeException(new IOException("Bad header")), "Bad header"),
                Arguments.of(new UncheckedIOException(new IOException("Bad header")), "Bad header"),
                Arguments.of(new InvocationTargetException(new IllegalArgumentException("Bad size")), "Bad size"),
                Arguments.of(new IOException(), "Could not read or write the data"),
                Arguments.of(new IllegalArgumentException("#12G is not a valid color format",
                        new NumberFormatException("For input string")), "#12G is not a valid color format"),
                Arguments.of(new IllegalStateException("Could not parse sheet1.xml",
                        new RuntimeException(new XMLStreamException(XML_LIMIT))),
                        "Could not parse sheet1.xml: The document is too large or too deeply nested for the XML reader"),
                Arguments.of(new NullPointerException("Cannot invoke \"java.io.InputStream.read()\""), INTERNAL),
                Arguments.of(new ClassCastException("DirectoryNode cannot be cast to DocumentNode"), INTERNAL),
                Arguments.of(new FeedbackException("Could not set the field 'a'", new NullPointerException()),
                        "Could not set the field 'a'"),
                Arguments.of(new FeedbackException("Invalid regular expression: (b",
                        new PatternSyntaxException("Unclosed group", "(b", 2)),
                        "Invalid regular expression: (b: Unclosed group"),
                Arguments.of(new StackOverflowError(), "The document is too deeply nested to process"),
                Arguments.of(new XMLStreamException(XML_LIMIT),
                        "The document is too large or too deeply nested for the XML reader"),
                Arguments.of(new FeedbackException("Could not read a.xlsx", new IllegalStateException(XML_LIMIT)),
                        "Could not read a.xlsx: The document is too large or too deeply nested for the XML reader"),
                Arguments.of(new UnknownHostException("nowhere.invalid"),
                        "Could not find the server nowhere.invalid; check the address and the network"),
                Arguments.of(new ConnectException("Connection refused"),
                        "Could not connect to the server (Connection refused)"),
                Arguments.of(new ConnectException("Could not connect to http://127.0.0.1:9/a.docx (Connection "
                        + "refused)"), "Could not connect to http://127.0.0.1:9/a.docx (Connection refused)"),
                Arguments.of(new SocketTimeoutException(), "The server did not answer in time"),
                Arguments.of(new FileNotFoundException("/x/a.docx (No such file or directory)"),
                        "Could not open /x/a.docx (No such file or directory)"),
                Arguments.of(new NoSuchFileException("/x/a.docx"), "File not found: /x/a.docx"),
                Arguments.of(new AccessDeniedException("/x/a.docx"), "Access denied: /x/a.docx"),
                Arguments.of(new IOException("invoice.docx: not a document"), "invoice.docx: not a document"));
    }

    @ParameterizedTest
    @MethodSource("failures")
    void describesEachKindInTheUsersTerms(Throwable failure, String expected) {
        assertEquals(expected, FailureText.describe(failure));
    }

    @Test
    void memoryFailureSaysWhatIsTooLargeAndWhichSettingRaisesIt() {
        String text = FailureText.describe(new FeedbackException("Could not read big.pdf",
                new OutOfMemoryError("Java heap space")));
        assertTrue(text.startsWith("Could not read big.pdf: The document or input is too large for the memory set "
                + "for Java ("), text);
        assertTrue(text.contains("\"memorysize\""), text);
        assertFalse(text.contains("heap space"), text);
    }

    @Test
    void aCauseChainThatLoopsEnds() {
        IOException first = new IOException("first");
        IOException second = new IOException("second", first);
        first.initCause(second);
        assertEquals("first", FailureText.describe(first));
        FeedbackException own = new FeedbackException("Could not read a.docx", first);
        assertEquals("Could not read a.docx: first", FailureText.describe(own));
    }
}
