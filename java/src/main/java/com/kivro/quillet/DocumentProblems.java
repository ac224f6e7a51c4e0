package com.kivro.quillet;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.kinds.DocumentKind;

/**
 * The plug-in's refusals of a file, in the user's terms: each names the file, says what is wrong
 * with it and what to do. The library's own account, where there is one, goes on as the cause.
 */
public final class DocumentProblems {
    private DocumentProblems() {
    }

    public static FeedbackException folder(String name) {
        return new FeedbackException(name + " is a folder, not a document file. Give the path of the file itself.");
    }

    public static FeedbackException passwordProtected(String name) {
        return new FeedbackException("The file " + shown(name) + " is protected by a password. Save a copy without"
                + " the password in its application and use that.");
    }

    public static FeedbackException otherKind(String name, DocumentKind named, DocumentKind content) {
        return new FeedbackException("The file " + shown(name) + " is " + content.description() + ", not "
                + named.description() + " as its name says. Give it the ending " + content.usualEnding()
                + " and try again.");
    }

    /** A file whose kind failed to read it: a library's account of the fault follows as the cause. */
    public static FeedbackException damaged(String name, DocumentKind kind, Throwable cause) {
        return new FeedbackException(damagedMessage(name, kind), cause);
    }

    public static String damagedMessage(String name, DocumentKind kind) {
        return "The file " + shown(name) + " cannot be read as " + kind.description()
                + ": it is damaged, incomplete or not what its name says. Open it in its application and save it"
                + " again.";
    }

    public static FeedbackException tooLarge(String name, Throwable cause) {
        long megabytes = Runtime.getRuntime().maxMemory() >> 20;
        return new FeedbackException("The file " + shown(name) + " is too large for the memory set for Java ("
                + megabytes + " MB). A number of megabytes in the plug-in's \"memorysize\" file raises it (restart"
                + " FileMaker after changing it), or use a smaller file.", cause);
    }

    private static String shown(String name) {
        return name == null || name.isEmpty() ? "given" : name;
    }
}
