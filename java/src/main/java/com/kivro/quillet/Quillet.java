package com.kivro.quillet;

import com.kivro.fmplugin.DiffReport;
import com.kivro.plinth.CallSession;
import com.kivro.plinth.FMFunction;
import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.logging.LogSafe;
import com.kivro.plinth.PluginContext;
import com.kivro.plinth.PluginUtils;
import com.kivro.plinth.types.QuadChar;
import com.kivro.plinth.RegisterablePlugin;
import com.kivro.plinth.VersionInfo;
import com.kivro.plinth.types.FMBinary;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.FMType;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.extract.Extraction;
import com.kivro.regex.RegExPlugin;
import java.awt.Color;
import java.io.File;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.concurrent.ConcurrentHashMap;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The Quillet plug-in. Every public method returning a FileMaker value is one FileMaker
 * function; the work is done by the open document, the comparison and the pattern objects.
 */
public class Quillet extends RegisterablePlugin {
    private static final QuadChar SHORT_ID = new QuadChar("QLLT");
    private static final VersionInfo VERSION = new VersionInfo("1.31");
    static final String LOAD_FIRST = "You must load a document using the QuilletDocLoad function first";

    static {
        LibraryLogging.quiet();
    }

    private final Logger log = Logger.getLogger(Quillet.class.getName());
    // Keyed by server session (0 without sessions); an entry is made at its session's first use.
    private final Map<Long, SessionState> sessions = new ConcurrentHashMap<>();
    private final RegExPlugin regexModel = new RegExPlugin();

    @Override
    public QuadChar getShortId() {
        return SHORT_ID;
    }

    @Override
    public String getName() {
        return "Ternwick Quillet";
    }

    @Override
    public String getHelpText() {
        return "Manipulate and compare text, read and write documents";
    }

    @Override
    protected VersionInfo getVersion() {
        return VERSION;
    }

    /**
     * Closes every session's open document. The plug-in object outlives a shutdown (a later
     * start-up in the same process reuses it), so the closed documents are forgotten too.
     */
    @Override
    public void shutdown() {
        super.shutdown();
        for (Long session : sessions.keySet()) {
            endSession(session);
        }
    }

    /** The session's document is closed (its working folder removed) and its styles forgotten. */
    @Override
    public void sessionShutdown(long sessionId) {
        super.sessionShutdown(sessionId);
        endSession(sessionId);
    }

    private void endSession(long sessionId) {
        SessionState ended = sessions.remove(sessionId);
        if (ended == null) {
            return;
        }
        QuilletModel document = ended.document();
        try {
            ended.forgetDocument();
        } catch (IOException | RuntimeException e) {
            log.log(Level.SEVERE, "Could not close " + document, e);
        }
    }

    /** The state of the session of the call in progress. */
    private SessionState session() {
        return stateOf(CallSession.current());
    }

    SessionState stateOf(long sessionId) {
        return sessions.computeIfAbsent(sessionId, id -> new SessionState());
    }

    @FMFunction
    public FMType QuilletVersion() {
        return defaultVersion();
    }

    /** The error of the last failing call before this one; empty when it succeeded. */
    @FMFunction
    public FMType QuilletLastError() {
        return defaultLastError();
    }

    // ---- The open document ---------------------------------------------------------------

    @FMFunction(prototype = "containerOrUrl { ; password=xxxxx }")
    public FMType QuilletDocLoad(FMData containerOrUrl, String[] options) throws Exception {
        Properties properties = PluginUtils.convertKeyValuesToMap(options);
        PluginUtils.clearZeroLengthStrings(properties);
        if (containerOrUrl == null) {
            throw new FeedbackException("containerOrUrl must not be empty");
        }
        // A failed load must not leave the previous document open.
        session().replaceDocument(() -> ModelFactory.modelForInput(input(containerOrUrl), properties, true));
        return successValue();
    }

    @FMFunction
    public FMType QuilletDocListFields() throws Exception {
        List<String> fields = withDocument(QuilletModel::getFieldList);
        return FMType.bestTypeForJavaObject(fields);
    }

    @FMFunction(prototype = "name")
    public FMType QuilletDocReadValue(String name) throws Exception {
        requireName(name);
        Object value = withDocument(document -> document.readValue(name));
        // Multi-line fields hold line feeds; FileMaker's paragraphs are carriage returns.
        if (value instanceof String text) {
            value = PluginUtils.convertLineBreaksToFileMaker(text);
        }
        return FMType.bestTypeForJavaObject(value);
    }

    @FMFunction(prototype = "name ; value")
    public FMType QuilletDocWriteValue(String name, FMData value) throws Exception {
        requireName(name);
        Object written = PlainValues.of(value, currentContext());
        withDocument(document -> {
            document.writeValue(name, written);
            return null;
        });
        return successValue();
    }

    @FMFunction(prototype = "searchText ; replaceText")
    public FMType QuilletDocSubstitute(String searchText, String replaceText) throws Exception {
        if (searchText == null) {
            throw new FeedbackException("searchString must not be empty");
        }
        withDocument(document -> {
            document.replaceText(searchText, replaceText == null ? "" : replaceText);
            return null;
        });
        return successValue();
    }

    @FMFunction(prototype = "path {; flatten=true }")
    public FMType QuilletDocSaveFile(String path, String[] options) throws Exception {
        return withDocument(document -> {
            setFlatten(document, options);
            File target = DocumentFiles.target(path, document);
            DocumentFiles.write(document, target);
            return new FMText(DocumentFiles.fileMakerPath(target));
        });
    }

    @FMFunction(prototype = "newName {; flatten=true }")
    public FMBinary QuilletDocSaveContainer(String newName, String[] options) throws Exception {
        return withDocument(document -> {
            setFlatten(document, options);
            return DocumentFiles.container(document, newName);
        });
    }

    @FMFunction
    public FMType QuilletDocCancel() throws Exception {
        session().closeDocument();
        return successValue();
    }

    // ---- Text extraction -----------------------------------------------------------------

    @FMFunction(prototype = "fileOrContainer{; param1=value1; param2=value2}")
    public FMType QuilletFileAsText(FMData fileOrContainer, String[] options) throws Exception {
        if (fileOrContainer == null) {
            return new FMText("");
        }
        boolean onlyKnownTypes = PluginUtils.booleanForString(
                PluginUtils.convertKeyValuesToCaseInsensitiveMap(options, true).get("onlyKnownTypes"));
        String text = Extraction.text(() -> input(fileOrContainer), onlyKnownTypes,
                () -> describe(fileOrContainer));
        // FileMaker text ends at a NUL character; a binary file's zero bytes must not cut the rest off.
        return new FMText(text.indexOf('\0') < 0 ? text : text.replace("\0", ""), true);
    }

    @FMFunction(prototype = "fileOrContainer")
    public FMType QuilletFileAsKeywords(FMData fileOrContainer) throws Exception {
        if (fileOrContainer == null) {
            return null;
        }
        return new FMText(Extraction.keywords(() -> input(fileOrContainer)), true);
    }

    // ---- Comparison ----------------------------------------------------------------------

    /** An empty colour means green. */
    @FMFunction(prototype = "color ; styles { ; open ; close }")
    public FMType QuilletStyleAddedText(Color color, String styles, String open, String close) {
        Color c = color == null ? new Color(0, 255, 0) : color;
        return session().comparison().diffStyleAddedText(c.getRed(), c.getGreen(), c.getBlue(), styles, open, close);
    }

    /** An empty colour means red. */
    @FMFunction(prototype = "color ; styles { ; open ; close }")
    public FMType QuilletStyleDeletedText(Color color, String styles, String open, String close) {
        Color c = color == null ? new Color(255, 0, 0) : color;
        return session().comparison().diffStyleDeletedText(c.getRed(), c.getGreen(), c.getBlue(), styles, open, close);
    }

    /** An empty colour means blue. */
    @FMFunction(prototype = "color ; styles { ; open ; close }")
    public FMType QuilletStyleModifiedText(Color color, String styles, String open, String close) {
        Color c = color == null ? new Color(0, 0, 255) : color;
        return session().comparison().diffStyleModifiedText(c.getRed(), c.getGreen(), c.getBlue(), styles, open, close);
    }

    @FMFunction(prototype = "someText ; otherText { ; options }")
    public FMType QuilletDifferencesBetween(String someText, String otherText, String[] options) {
        return session().comparison().differencesBetween(someText, otherText, options);
    }

    @FMFunction(prototype = "someText ; otherText")
    public FMType QuilletDifferenceReport(String someText, String otherText) {
        DiffReport report = session().comparison().differenceReport(someText, otherText);
        return new FMText("additions: " + report.getAddCount() + " " + report.getAddChars() + "\r"
                + "modifications: " + report.getModCount() + " " + report.getModChars() + "\r"
                + "deletions: " + report.getDeleteCount() + " " + report.getDeleteChars());
    }

    // ---- Patterns ------------------------------------------------------------------------

    @FMFunction(prototype = "text; highlightPattern {; param1=value1 ; param2=value2 ; ...}")
    public FMType QuilletHighlight(FMText text, String highlightPattern, String[] options) throws Exception {
        return regexModel.regexHighlight(text, highlightPattern, options);
    }

    @FMFunction(prototype = "text; regex; replacement {; param1=value1 ; param2=value2 ; ...}")
    public FMType QuilletPatternReplaceAll(String text, String regex, String replacement, String[] options)
            throws Exception {
        return regexModel.regexReplaceAll(text, regex, replacement, options);
    }

    @FMFunction(prototype = "text; regex {; flags=flag1+flag2+flag3+...}")
    public FMText QuilletPatternMatchAll(String text, String regex, String[] flags) throws Exception {
        return regexModel.regexMatchAll(text, regex, flags);
    }

    // ---- Checks ----------------------------------------------------------------------------

    private static void requireName(String name) throws FeedbackException {
        if (name == null) {
            throw new FeedbackException("Name must not be empty");
        }
    }

    /**
     * The argument as a named input. A missing file says so in the words users know; an argument
     * that names nothing at all (a container without data) counts as empty.
     */
    private InputStreamInfo input(FMData argument) throws Exception {
        InputStreamInfo input;
        try {
            input = PluginUtils.getInputStreamInfo(argument, currentContext());
        } catch (FileNotFoundException e) {
            throw new FeedbackException("No such file: " + e.getMessage(), e);
        } catch (IOException e) {
            // The reason (refused, timed out, cut short) follows as the cause; the address comes first.
            throw new FeedbackException("Could not read " + shown(argument)
                    + ". Check that the file or address can be reached and try again.", e);
        }
        if (input == null) {
            throw new FeedbackException("containerOrUrl must not be empty");
        }
        return input;
    }

    /** The call's context; none outside a call from FileMaker. */
    private PluginContext currentContext() {
        return getPluginBridge() == null ? null : getContext();
    }

    /** The file or address the argument names, for a message; an address's user and password are left out. */
    private static String shown(FMData argument) {
        try {
            return argument.getStringData().replaceFirst("(?<=//)[^/@\\s]*@", "");
        } catch (RuntimeException | LinkageError e) {
            return "the given file or address";
        }
    }

    /** The argument for a log line: its text, masked and cut. */
    private static String describe(FMData argument) {
        try {
            return LogSafe.argument(argument.getStringData());
        } catch (RuntimeException | LinkageError e) {
            return String.valueOf(argument);
        }
    }

    /** Only a PDF form flattens, and only for the exact option "flatten=true". */
    private static void setFlatten(QuilletModel document, String[] options) {
        if (document instanceof FlattenOnSave) {
            boolean flatten = options != null && Arrays.asList(options).contains("flatten=true");
            ((FlattenOnSave) document).setFlatten(flatten);
        }
    }

    /** The work on this session's open document, under the session's lock. */
    private <T> T withDocument(SessionState.DocumentWork<T> work) throws Exception {
        return session().withDocument(LOAD_FIRST, work);
    }

}
