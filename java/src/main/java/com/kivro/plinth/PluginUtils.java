package com.kivro.plinth;

import com.kivro.plinth.codecs.LineBreaks;
import com.kivro.plinth.codecs.OptionLines;
import com.kivro.plinth.inputs.FileMakerPaths;
import com.kivro.plinth.inputs.InputSources;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.plinth.settings.FrameworkSettings;
import com.kivro.plinth.types.FMBinary;
import com.kivro.plinth.types.FMBinaryInterface;
import com.kivro.plinth.types.FMData;
import java.io.BufferedReader;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.StringReader;
import java.io.UncheckedIOException;
import java.net.URL;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;
import java.util.logging.Logger;

/**
 * Static helpers shared by the framework and plug-ins: named inputs from arguments, paths,
 * URLs and text; the local-file-access setting; option arguments.
 */
public final class PluginUtils {
    public static final String PREVENT_LOCAL_FILE_ACCESS = "com.kivro.plinth.preventLocalFileAccess";
    static final String SECURITY_MESSAGE =
            "Local file access is not available due to security restrictions on this server.";
    private static final Logger log = Logger.getLogger(PluginUtils.class.getName());

    private PluginUtils() {
    }

    /** Loads the operators' framework settings into the system properties, once per VM. */
    public static void loadPlinthProperties() {
        FrameworkSettings.load();
    }

    // ---- Named inputs (resolved by InputSources) ----------------------------------------

    /** Whatever holds the document: a container, a stored file reference, a path, a URL or the text. */
    public static InputStreamInfo getInputStreamInfo(FMData data, PluginContext context) throws IOException {
        FMBinaryInterface container = data.getFMBinary();
        if (container instanceof FMBinary && ((FMBinary) container).getCToken() == 0) {
            throw new IOException("This container object is not fully initialized.  This can happen if you nest "
                    + "plugin functions.  You should store container fields in an actual FileMaker field or "
                    + "variable before passing them to other function.");
        }
        if (container != null && !container.getStreamTypes().isEmpty()) {
            checkRead(container);
            return container.getInputStreamInfo(context);
        }
        String text = data.getStringData();
        // Text with line breaks is the document itself, not a place to read from.
        if (text != null && !InputSources.hasLineBreak(text)) {
            checkRead(text);
        }
        return InputSources.forText(text);
    }

    public static InputStreamInfo getInputStreamInfoForString(String text) throws IOException {
        return InputSources.forText(text);
    }

    public static InputStreamInfo getInputStreamInfoForUrl(URL url) throws IOException {
        return InputSources.forUrl(url);
    }

    /** The server's name for the download, else the last part of the path, with an extension from the type. */
    public static String filenameForUrlContents(URL url, String contentDisposition, String contentType) {
        return InputSources.filenameForUrlContents(url, contentDisposition, contentType);
    }

    /** FileMaker's path forms (filewin:/C:/dir/name, file:/dir/name) as a file. */
    public static File fileForFMPath(String fmPath) {
        return FileMakerPaths.fileForFMPath(fmPath);
    }

    // ---- Local file access -------------------------------------------------------------

    public static boolean isLocalFileAccessPrevented() {
        loadPlinthProperties();
        return "true".equals(System.getProperty(PREVENT_LOCAL_FILE_ACCESS));
    }

    /** With local access forbidden, only web addresses may be read from text. */
    public static void checkRead(String text) {
        if (isLocalFileAccessPrevented() && !(text != null
                && (text.startsWith("http://") || text.startsWith("https://")))) {
            throw new SecurityException(SECURITY_MESSAGE);
        }
    }

    /** With local access forbidden, stored containers may be read, file references not. */
    public static void checkRead(FMBinaryInterface container) {
        if (isLocalFileAccessPrevented() && !(container instanceof FMBinary)) {
            throw new SecurityException(SECURITY_MESSAGE);
        }
    }

    /**
     * With local access forbidden, only the temporary folders may be written. Paths are
     * compared normalised and by whole components, so "/tmp/../etc/x" and "/tmpx" stay out.
     */
    public static void checkWrite(File file) {
        if (!isLocalFileAccessPrevented()) {
            return;
        }
        Path target = file.toPath().toAbsolutePath().normalize();
        Path temporary = Path.of(System.getProperty("java.io.tmpdir")).toAbsolutePath().normalize();
        if (!target.startsWith(temporary) && !target.startsWith(Path.of("/tmp"))) {
            throw new SecurityException(SECURITY_MESSAGE);
        }
    }

    // ---- Options -----------------------------------------------------------------------

    /** Options as properties; keys also appear lower-cased, so both Flatten and flatten find a value. */
    public static Properties convertKeyValuesToMap(String... texts) {
        return convertKeyValuesToMap(texts == null ? null : Arrays.asList(texts));
    }

    public static Properties convertKeyValuesToMap(List<String> texts) {
        Properties properties = new Properties();
        if (texts == null) {
            return properties;
        }
        List<String> present = new ArrayList<>();
        for (String text : texts) {
            present.add(text == null ? "" : text);
        }
        loadUnicodeProperties(properties, String.join("\n", present));
        for (String key : properties.stringPropertyNames()) {
            String lower = key.toLowerCase(Locale.ROOT);
            if (!lower.equals(key)) {
                properties.setProperty(lower, properties.getProperty(key));
            }
        }
        return properties;
    }

    public static CaseInsensitiveMap<String> convertKeyValuesToCaseInsensitiveMap(String[] texts,
            boolean omitEmptyValues) {
        return convertKeyValuesToCaseInsensitiveMap(texts == null ? null : Arrays.asList(texts), omitEmptyValues);
    }

    /** One option per text, split at its first separator; a later key in another case replaces the earlier. */
    public static CaseInsensitiveMap<String> convertKeyValuesToCaseInsensitiveMap(List<String> texts,
            boolean omitEmptyValues) {
        CaseInsensitiveMap<String> map = new CaseInsensitiveMap<>();
        if (texts == null) {
            return map;
        }
        for (String text : texts) {
            if (text == null || text.isEmpty()) {
                continue;
            }
            String[] pair = OptionLines.split(text);
            if (pair == null || omitEmptyValues && pair[1].isEmpty()) {
                continue;
            }
            map.put(pair[0], pair[1]);
        }
        return map;
    }

    /** Option lines (see {@link OptionLines}). */
    public static void loadUnicodeProperties(Map<? super String, ? super String> map, String text) {
        OptionLines.load(map, text);
    }

    public static void clearZeroLengthStrings(Map<?, ?> properties) {
        properties.values().removeIf(value -> value == null || value.toString().isEmpty());
    }

    public static boolean booleanForString(String text) {
        return "1".equals(text) || "true".equalsIgnoreCase(text);
    }

    public static boolean booleanForString(String text, boolean defaultValueForEmptyString) {
        if (text == null || text.isEmpty()) {
            return defaultValueForEmptyString;
        }
        return booleanForString(text);
    }

    /** Older calculations passed options by position; a positional text without '=' still counts. */
    public static String backwardsCompatibleProperty(Map<?, ?> properties, String[] texts, String key,
            int position) {
        Object value = properties.get(key);
        if (value != null) {
            return value.toString();
        }
        if (texts != null && position >= 0 && position < texts.length && texts[position] != null
                && texts[position].indexOf('=') < 0) {
            log.warning("Legacy argument format for parameter '" + key + "' at position " + position
                    + ", consider switching your FileMaker calculation to use the newer key=value parameter type "
                    + "syntax");
            return texts[position];
        }
        return null;
    }

    /** Every line break becomes one carriage return, whatever mix of line feeds the text has. */
    public static String convertLineBreaksToFileMaker(String text) {
        return LineBreaks.toFileMaker(text);
    }

    public static boolean isMac() {
        return FileMakerPaths.isMac();
    }
}
