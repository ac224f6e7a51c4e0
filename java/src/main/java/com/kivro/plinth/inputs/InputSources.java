package com.kivro.plinth.inputs;

import com.kivro.plinth.settings.FrameworkSettings;
import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.ConnectException;
import java.net.SocketTimeoutException;
import java.net.URL;
import java.net.URLConnection;
import java.net.UnknownHostException;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.logging.Logger;

/**
 * Turns a text argument into a named byte stream: a FileMaker path, a web or file address, or
 * (text with line breaks) the document itself.
 */
public final class InputSources {
    private static final Logger log = Logger.getLogger(InputSources.class.getName());

    /** Milliseconds to wait for a web server to accept the connection; a setting overrides it. */
    public static final int DEFAULT_CONNECT_TIMEOUT_MILLIS = 30_000;
    /** Milliseconds a web server may stay silent before the download fails; a setting overrides it. */
    public static final int DEFAULT_READ_TIMEOUT_MILLIS = 120_000;
    public static final String CONNECT_TIMEOUT_PROPERTY = "com.kivro.plinth.connectTimeoutMillis";
    public static final String READ_TIMEOUT_PROPERTY = "com.kivro.plinth.readTimeoutMillis";
    /** Milliseconds a whole download may take, connecting, headers and body together. */
    public static final int DEFAULT_DEADLINE_MILLIS = 60_000;
    public static final String DEADLINE_PROPERTY = "com.kivro.plinth.downloadLimitMillis";

    private InputSources() {
    }

    public static InputStreamInfo forText(String text) throws IOException {
        if (text == null || text.isEmpty()) {
            return null;
        }
        String source = text;
        if (source.startsWith("filemac:")) {
            source = "/Volumes" + source.substring("filemac:".length());
        } else if (source.startsWith("filewin:")) {
            source = source.substring("filewin:".length());
        }
        if (source.isEmpty()) {
            throw new IllegalArgumentException("Invalid data parameter supplied");
        }
        if (!hasLineBreak(source)) {
            if (source.indexOf(":/", 1) > 0 && (source.startsWith("http") || source.startsWith("file"))) {
                String address = source.replace(" ", "%20").replace("Stowhall/Files", "Stowhall/RawData");
                return forUrl(new URL(source.startsWith("file") ? fileUrlText(address) : address));
            }
            File file = FileMakerPaths.fileForFMPath(source);
            return new InputStreamInfo(file);
        }
        byte[] bytes = source.getBytes(StandardCharsets.UTF_8);
        return new InputStreamInfo(new ByteArrayInputStream(bytes), "param.txt", bytes.length, "text/plain");
    }

    /**
     * A file path written as a file URL names every character literally: "#" and "?" are part
     * of the name (not a fragment or query that would open another file), and a "%" that does
     * not start an escape such as %20 stands for itself.
     */
    static String fileUrlText(String address) {
        StringBuilder out = new StringBuilder(address.length());
        for (int i = 0; i < address.length(); i++) {
            char c = address.charAt(i);
            if (c == '#') {
                out.append("%23");
            } else if (c == '?') {
                out.append("%3F");
            } else if (c == '%' && !(i + 2 < address.length() && isHexDigit(address.charAt(i + 1))
                    && isHexDigit(address.charAt(i + 2)))) {
                out.append("%25");
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    private static boolean isHexDigit(char c) {
        return Character.digit(c, 16) >= 0 && c < 0x80;
    }

    /**
     * Opens a URL under one deadline for the whole download and the timeouts for connecting
     * and for a silent server within it, so no server can hold FileMaker's thread for longer;
     * the content must reach the length the server declared.
     */
    public static InputStreamInfo forUrl(URL url) throws IOException {
        FrameworkSettings.load();
        int deadlineMillis = FrameworkSettings.positiveMillis(DEADLINE_PROPERTY, DEFAULT_DEADLINE_MILLIS);
        int connectMillis = Math.min(deadlineMillis,
                FrameworkSettings.positiveMillis(CONNECT_TIMEOUT_PROPERTY, DEFAULT_CONNECT_TIMEOUT_MILLIS));
        int readMillis = Math.min(deadlineMillis,
                FrameworkSettings.positiveMillis(READ_TIMEOUT_PROPERTY, DEFAULT_READ_TIMEOUT_MILLIS));
        String where = withoutUserInfo(url);
        URLConnection connection = url.openConnection();
        connection.setUseCaches(false);
        connection.setConnectTimeout(connectMillis);
        connection.setReadTimeout(readMillis);
        DownloadDeadline deadline = new DownloadDeadline(connection, where, deadlineMillis);
        InputStream stream;
        try {
            stream = connection.getInputStream();
        } catch (IOException e) {
            deadline.disarm();
            throw named(e, where, deadline, connectMillis, readMillis);
        }
        String contentType = connection.getContentType();
        String name = filenameForUrlContents(url, connection.getHeaderField("content-disposition"), contentType);
        long length = connection.getContentLengthLong();
        return new InputStreamInfo(new DownloadStream(stream, where, length, readMillis, deadline), name, length,
                contentType);
    }

    /** A failure to open the address, told with the address (and the limit that ended it). */
    private static IOException named(IOException e, String where, DownloadDeadline deadline, int connectMillis,
            int readMillis) {
        if (deadline.ended(e)) {
            return deadline.exceeded(0, e);
        }
        IOException named;
        if (e instanceof SocketTimeoutException) {
            boolean connecting = e.getMessage() != null && e.getMessage().toLowerCase(Locale.ROOT).contains("connect");
            named = new SocketTimeoutException(connecting
                    ? "Could not connect to " + where + " within " + connectMillis + " ms"
                    : "No answer from " + where + " within " + readMillis + " ms");
        } else if (e instanceof UnknownHostException) {
            named = new UnknownHostException("Could not find the server of " + where
                    + "; check the address and the network");
        } else if (e instanceof ConnectException) {
            named = new ConnectException("Could not connect to " + where + " (" + e.getMessage() + ")");
        } else {
            return e;
        }
        named.initCause(e);
        return named;
    }

    /** The address as messages show it: a password written into it stays out. */
    private static String withoutUserInfo(URL url) {
        String text = url.toString();
        return url.getUserInfo() == null ? text : text.replace(url.getUserInfo() + "@", "");
    }

    /** The server's name for the download, else the last part of the path, with an extension from the type. */
    public static String filenameForUrlContents(URL url, String contentDisposition, String contentType) {
        String name = null;
        if (contentDisposition != null) {
            int at = contentDisposition.toLowerCase(Locale.ROOT).indexOf("filename=");
            if (at >= 0) {
                String rest = contentDisposition.substring(at + "filename=".length());
                int end = rest.indexOf(';');
                name = baseName((end < 0 ? rest : rest.substring(0, end)).replace("\"", "").trim());
            }
        }
        if (name == null || name.isEmpty()) {
            String path = url.getPath();
            name = path == null ? "" : path.substring(path.lastIndexOf('/') + 1);
            if (name.isEmpty()) {
                name = "index";
                log.warning("Unable to calculate filename for url '" + url + "', using '" + name
                        + "' as default value");
            }
        }
        if (name.indexOf('.') < 0 && contentType != null && contentType.indexOf('/') >= 0) {
            String subtype = contentType.substring(contentType.lastIndexOf('/') + 1);
            int semicolon = subtype.indexOf(';');
            name += "." + (semicolon < 0 ? subtype : subtype.substring(0, semicolon)).trim();
        }
        return name;
    }

    /**
     * The server chooses the disposition name: folders in it ("../x", "C:\x") are dropped so
     * that it can only ever name a file, never a place.
     */
    private static String baseName(String name) {
        String last = name.substring(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
        return last.equals("..") || last.equals(".") ? "" : last;
    }

    /** Text with a line break is a document itself, never a place to read one from. */
    public static boolean hasLineBreak(String text) {
        return text.indexOf('\n') >= 0 || text.indexOf('\r') >= 0;
    }
}
