package com.kivro.plinth.inputs;

import java.io.File;
import java.nio.file.Path;
import java.util.Locale;
import java.util.logging.Logger;

/** FileMaker's ways of writing a path ("filewin:/C:/dir/name", "imagemac:/HD/x.jpg", "file:dir/name") as files. */
public final class FileMakerPaths {
    private static final Logger log = Logger.getLogger(FileMakerPaths.class.getName());
    private static final String[] KINDS = {"file", "image", "movie"};

    private FileMakerPaths() {
    }

    /** Whether the text starts like a stored reference or path: "file:", "imagewin:", "size:" and so on. */
    public static boolean isReferenceString(String text) {
        if (text == null || text.length() < 5) {
            return false;
        }
        if (text.startsWith("size:")) {
            return true;
        }
        for (String kind : KINDS) {
            if (text.startsWith(kind + ":") || text.startsWith(kind + "mac:") || text.startsWith(kind + "win:")) {
                return true;
            }
        }
        return false;
    }

    public static boolean isMac() {
        return System.getProperty("os.name", "").toLowerCase(Locale.ROOT).contains("mac");
    }

    /** FileMaker's path forms (filewin:/C:/dir/name, file:/dir/name) as a file. */
    public static File fileForFMPath(String fmPath) {
        if (fmPath == null) {
            return null;
        }
        log.fine("Getting File for fmPath: " + fmPath);
        String path = pathForFMPath(fmPath, File.separatorChar == '\\');
        File file = new File(path);
        if (isMac() && file.isAbsolute()) {
            Path absolute = file.toPath();
            if (absolute.getNameCount() > 0 && !absolute.getName(0).toString().equals("Volumes")) {
                File volume = new File("/Volumes/" + absolute.getName(0));
                if (volume.exists()) {
                    file = new File("/Volumes" + path);
                }
            }
        }
        return file;
    }

    /** The path text without FileMaker's prefix; Windows reads "/C:/dir" as "C:/dir". */
    public static String pathForFMPath(String fmPath, boolean windows) {
        String path = fmPath;
        boolean prefixed = !path.toLowerCase(Locale.ROOT).startsWith("size:")
                && isReferenceString(path);
        // The prefix ends at the first colon, so a drive letter after it ("file:C:/x") stays.
        if (prefixed && path.contains(":/")) {
            path = path.substring(path.indexOf(':') + 1);
        } else if (prefixed && path.startsWith("file:")) {
            path = path.substring("file:".length());
        }
        if (windows && path.length() > 2 && path.charAt(0) == '/' && path.charAt(2) == ':') {
            path = path.substring(1);
        }
        return path;
    }
}
