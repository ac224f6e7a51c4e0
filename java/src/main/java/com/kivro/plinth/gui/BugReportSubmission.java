package com.kivro.plinth.gui;

import com.kivro.plinth.FMException;
import com.kivro.plinth.Plugin;
import com.kivro.plinth.PluginBridge;
import com.kivro.plinth.PluginContext;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.Reader;
import java.io.Writer;
import java.net.HttpURLConnection;
import java.net.URL;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.logging.Logger;

/**
 * Sends a bug report as a form post to the maker's bug-report service. The address is the
 * system property {@value #ADDRESS_PROPERTY} when set (operators may set it in the framework
 * properties file), otherwise {@link #DEFAULT_ADDRESS}.
 */
public final class BugReportSubmission {
    public static final String ADDRESS_PROPERTY = "com.kivro.plinth.bugReportAddress";
    public static final String DEFAULT_ADDRESS = "https://www.kivro.com/BugReporter/Plugin";
    public static final String MISSING_EMAIL = "You must include an email address";
    static final int TIMEOUT_MS = 10000;
    static final int LOG_BLOCK_CHARS = 8192;
    private static final Logger log = Logger.getLogger(BugReportSubmission.class.getName());

    private final Plugin plugin;

    public BugReportSubmission(Plugin plugin) {
        this.plugin = plugin;
    }

    public static String address() {
        String configured = System.getProperty(ADDRESS_PROPERTY);
        return configured == null || configured.isBlank() ? DEFAULT_ADDRESS : configured.trim();
    }

    /**
     * Posts the report; fails with {@link #MISSING_EMAIL} before anything is sent when the
     * e-mail address is empty, and with the service's answer when it refuses the report.
     */
    public void submit(String email, String phone, String problem, boolean includeLog) throws IOException {
        if (email == null || email.isBlank()) {
            throw new IllegalArgumentException(MISSING_EMAIL);
        }
        HttpURLConnection connection = (HttpURLConnection) new URL(address()).openConnection();
        connection.setConnectTimeout(TIMEOUT_MS);
        connection.setReadTimeout(TIMEOUT_MS);
        connection.setRequestMethod("POST");
        connection.setDoOutput(true);
        connection.setRequestProperty("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
        try (OutputStream out = connection.getOutputStream();
                Writer body = new OutputStreamWriter(out, StandardCharsets.UTF_8)) {
            body.write(pair("email", email, true));
            body.write(pair("phone", phone, false));
            body.write(pair("problemReport", problem, false));
            body.write(pair("pluginName", plugin.getName(), false));
            body.write(pair("pluginVersion", String.valueOf(plugin.versionInfo()), false));
            PluginBridge bridge = plugin.getPluginBridge();
            if (bridge != null) {
                body.write(pair("systemEnvironment", systemEnvironment(bridge), false));
            }
            File logFile = PluginBridge.getLogFile();
            if (includeLog && logFile != null && logFile.isFile()) {
                body.write("&log=");
                writeLog(logFile, body);
            }
        }
        int code = connection.getResponseCode();
        if (code < 200 || code > 299) {
            throw new IllegalStateException(errorBody(connection));
        }
    }

    private static String pair(String name, String value, boolean first) {
        return (first ? "" : "&") + encode(name) + "=" + encode(value == null ? "" : value);
    }

    private static String encode(String text) {
        return URLEncoder.encode(text, StandardCharsets.UTF_8);
    }

    private String systemEnvironment(PluginBridge bridge) {
        String environment = bridge.getSystemEnvironment();
        PluginContext context = bridge.peekContext();
        if (context == null) {
            log.warning("Couldn't get FileMaker version: no FileMaker call is in progress");
            return environment;
        }
        try {
            String version = context.evaluateExpression("Get(ApplicationVersion)").getStringData();
            log.info("Successfully retrieved fileMaker version during configure: " + version);
            return environment + "\nFileMaker version:" + version;
        } catch (FMException e) {
            if (e.getErrorCode() == 100) {
                log.warning("Couldn't get FileMaker version because there is no file open.");
            } else {
                log.warning("Couldn't get FileMaker version: " + e);
            }
        } catch (RuntimeException e) {
            log.warning("Couldn't get FileMaker version: " + e);
        }
        return environment;
    }

    /**
     * The log in blocks, each encoded on its own. A block never ends inside a surrogate pair:
     * half a character would be encoded as a question mark.
     */
    static void writeLog(File logFile, Writer body) throws IOException {
        // Bytes that are not UTF-8 become replacement characters rather than ending the report.
        try (Reader in = new InputStreamReader(Files.newInputStream(logFile.toPath()), StandardCharsets.UTF_8)) {
            char[] block = new char[LOG_BLOCK_CHARS];
            int kept = 0;
            int read;
            while ((read = in.read(block, kept, block.length - kept)) != -1) {
                int end = kept + read;
                int cut = end > 0 && Character.isHighSurrogate(block[end - 1]) ? end - 1 : end;
                body.write(encode(new String(block, 0, cut)));
                kept = end - cut;
                if (kept > 0) {
                    block[0] = block[end - 1];
                }
            }
            if (kept > 0) {
                body.write(encode(new String(block, 0, kept)));
            }
        }
    }

    private static String errorBody(HttpURLConnection connection) throws IOException {
        InputStream error = connection.getErrorStream();
        if (error == null) {
            return "The bug report service answered " + connection.getResponseCode() + " "
                    + connection.getResponseMessage();
        }
        try (InputStream in = error) {
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
    }
}
