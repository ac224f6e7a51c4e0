package com.kivro.plinth.types;

import com.kivro.plinth.codecs.OptionLines;
import com.kivro.plinth.inputs.FileMakerPaths;
import com.kivro.plinth.inputs.InputStreamInfo;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * A container that stores only a reference to a file: FileMaker's text form, lines such as
 * "size:10,20" and "image:pics/x.jpg", with absolute paths per platform next to the
 * relative one.
 */
public class FileReference implements FMBinaryInterface {
    public static final int TYPE_FILE = 0;
    public static final int TYPE_IMAGE = 1;
    public static final int TYPE_MOVIE = 2;
    private static final String[] KINDS = {"file", "image", "movie"};
    private static final Logger log = Logger.getLogger(FileReference.class.getName());

    private final String referenceInfo;
    private short width;
    private short height;
    private String genericPath;
    private String macPath;
    private String winPath;
    private int type = -1;
    private File file;
    private boolean resolved;
    private final List<QuadChar> streamTypes;

    public FileReference(String referenceInfo) {
        if (referenceInfo == null) {
            throw new IllegalArgumentException("referenceInfo must not be null.");
        }
        this.referenceInfo = referenceInfo;
        String text = FileMakerPaths.isMac() ? referenceInfo.replace("%2F", ":") : referenceInfo;
        Map<String, String> lines = new HashMap<>();
        OptionLines.load(lines, text);
        readSize(lines.get("size"));
        for (int kind = 0; kind < KINDS.length; kind++) {
            if (lines.containsKey(KINDS[kind])) {
                genericPath = lines.get(KINDS[kind]);
                macPath = lines.get(KINDS[kind] + "mac");
                winPath = lines.get(KINDS[kind] + "win");
                type = kind;
                break;
            }
        }
        if (referenceInfo.startsWith("file:") && macPath == null && winPath == null && genericPath != null
                && !new File(genericPath).exists()) {
            String decoded = genericPath.replace("%20", " ");
            if (!decoded.equals(genericPath)) {
                log.info("URLDecoding genericPath '" + genericPath + "' to '" + decoded + "'");
                genericPath = decoded;
            }
        }
        streamTypes = type < 0 ? Collections.emptyList() : List.of(QuadChar.FileData);
    }

    private void readSize(String size) {
        if (size == null) {
            return;
        }
        // The limit keeps empty parts: "size:," has two, both invalid, rather than none at all.
        String[] parts = size.split(",", -1);
        try {
            width = Short.parseShort(parts[0].trim());
            height = parts.length > 1 ? Short.parseShort(parts[1].trim()) : 0;
        } catch (NumberFormatException e) {
            log.warning("Invalid size in file reference: " + size);
        }
    }

    /** Starts like a line of a reference text: "size:" or a kind word with an optional platform. */
    public static boolean isValidReferenceString(String text) {
        return FileMakerPaths.isReferenceString(text);
    }

    /** The referenced file, tried by absolute path; cached, also when it does not exist. */
    public synchronized File getFile() {
        if (resolved) {
            return file;
        }
        resolved = true;
        File found = null;
        if (genericPath != null && genericPath.startsWith("/")) {
            found = FileMakerPaths.fileForFMPath(genericPath);
        }
        if ((found == null || !found.exists()) && File.separatorChar == '\\' && winPath != null
                && winPath.startsWith("/")) {
            found = new File(windowsPath(winPath));
        }
        if (found == null || !found.exists()) {
            log.warning("FileReference " + this + " is for non-existent file: " + found);
        }
        file = found;
        return file;
    }

    /**
     * FileMaker writes Windows paths with forward slashes and a slash before the drive
     * ("/C:/pics/x.jpg"); Windows wants C:\pics\x.jpg, and \\server\share for a share.
     */
    static String windowsPath(String winPath) {
        boolean drive = winPath.length() > 2 && winPath.charAt(0) == '/' && winPath.charAt(2) == ':';
        return (drive ? winPath.substring(1) : winPath).replace('/', '\\');
    }

    /** Like {@link #getFile()}, then relative to the folder of the database the call runs in. */
    public File getFile(Calculations context) {
        File absolute = getFile();
        if (absolute != null && absolute.exists()) {
            return absolute;
        }
        if (context == null) {
            log.warning("Cannot resolve relative file path " + absolute + ", context is null");
            return null;
        }
        String dbFilePath;
        try {
            dbFilePath = context.evaluateExpression("Get(FilePath)").getStringData();
        } catch (Exception e) {
            throw new IllegalStateException("Could not read the database file path", e);
        }
        if (dbFilePath == null || !dbFilePath.startsWith("file:") || genericPath == null) {
            return null;
        }
        File database = FileMakerPaths.fileForFMPath(dbFilePath.substring(5));
        File result = new File(database.getParentFile(), genericPath);
        log.log(Level.FINE, "Resolving file reference using dbFilePath {0} and relative path {1}, result is {2}",
                new Object[] {dbFilePath, genericPath, result});
        return result;
    }

    public int getType() {
        return type;
    }

    public String getGenericPath() {
        return genericPath;
    }

    @Override
    public InputStreamInfo getInputStreamInfo(Calculations context) throws IOException {
        File found = getFile(context);
        if (found == null || !found.exists()) {
            throw new FileNotFoundException("File not found");
        }
        if (found.isDirectory()) {
            throw new IOException("File " + found + " is a directory");
        }
        return new InputStreamInfo(found);
    }

    @Override
    public List<QuadChar> getStreamTypes() {
        return streamTypes;
    }

    @Override
    public QuadChar getBestQuadChar() {
        return streamTypes.isEmpty() ? null : QuadChar.FileData;
    }

    @Override
    public InputStream getBestInputStream() {
        File found = getFile();
        if (found == null) {
            return null;
        }
        try {
            return new FileInputStream(found);
        } catch (FileNotFoundException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override
    public InputStream getStreamForType(QuadChar type) {
        return getBestInputStream();
    }

    @Override
    public long getTotalSize() {
        File found = getFile();
        return found == null ? 0 : found.length();
    }

    @Override
    public String getFileName() {
        File found = getFile();
        return found == null ? null : found.getName();
    }

    @Override
    public String asString() {
        return referenceInfo;
    }

    @Override
    public boolean isReference() {
        return true;
    }

    @Override
    public short getWidth() {
        return width;
    }

    @Override
    public short getHeight() {
        return height;
    }

    @Override
    public void setSoundData(byte[] bytes) {
        throw new UnsupportedOperationException(
                "com.kivro.plinth.types.FileReference.setSoundData method not implemented.");
    }

    @Override
    public void addDataStream(byte[] bytes, QuadChar type) {
        throw new UnsupportedOperationException(
                "com.kivro.plinth.types.FileReference.addDataStream method not implemented.");
    }

    @Override
    public String toString() {
        return "FileReference{width=" + width + ", height=" + height + ", genericPath='" + genericPath + "'"
                + ", macPath='" + macPath + "'" + ", winPath='" + winPath + "'" + ", type=" + type + ", file="
                + file + "}";
    }
}
