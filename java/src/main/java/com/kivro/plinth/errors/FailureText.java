package com.kivro.plinth.errors;

import com.kivro.plinth.FMException;
import com.kivro.plinth.FeedbackException;
import java.io.EOFException;
import java.io.FileNotFoundException;
import java.io.UncheckedIOException;
import java.lang.reflect.InvocationTargetException;
import java.net.ConnectException;
import java.net.NoRouteToHostException;
import java.net.SocketTimeoutException;
import java.net.UnknownHostException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.NoSuchFileException;
import java.util.Collections;
import java.util.IdentityHashMap;
import java.util.Locale;
import java.util.Set;
import java.util.concurrent.ExecutionException;
import java.util.regex.Pattern;
import java.util.regex.PatternSyntaxException;

/**
 * Turns any failure into the text a FileMaker user reads as the last error. Our own refusals
 * ({@link FeedbackException}, {@link FMException}) are written for the user and stand as they
 * are, followed by the reason their cause gives; a library's or the runtime's failure is told
 * in the user's terms, and never by its Java class name.
 */
public final class FailureText {
    /** "java.io.IOException: " and the like, as toString() and wrapping constructors write them. */
    private static final Pattern CLASS_PREFIX =
            Pattern.compile("^(?:[a-zA-Z_$][\\w$]*\\.)+[A-Z][\\w$]*(?:\\$[\\w$]+)*(?::\\s*|$)");
    private static final Pattern XML_LIMIT = Pattern.compile("JAXP000\\d+");
    /** How far down a cause chain a known kind is looked for (a chain may loop). */
    private static final int MAX_DEPTH = 32;
    private static final String INTERNAL =
            "The plug-in met an internal problem it could not handle; the plug-in's log has the details";

    private FailureText() {
    }

    /** The user's text for the failure; never empty. */
    public static String describe(Throwable failure) {
        String text = describe(failure, Collections.newSetFromMap(new IdentityHashMap<>()));
        return text.isEmpty() ? "The call failed for an unknown reason" : text;
    }

    private static String describe(Throwable failure, Set<Throwable> seen) {
        seen.add(failure);
        Throwable cause = failure.getCause() == null || seen.contains(failure.getCause()) ? null : failure.getCause();
        String own = ownText(failure, cause);
        if (own == null) {
            return cause == null ? plainPhrase(failure) : describe(cause, seen);
        }
        if (cause == null || isKnownKind(failure)) {
            return own;
        }
        if (failure instanceof FeedbackException || failure instanceof FMException) {
            String reason = describe(cause, seen);
            // Our own message already says what failed; a fault of the code below it adds nothing to do.
            return reason.equals(INTERNAL) ? own : withReason(own, cause, reason);
        }
        // A library's message is the whole story, unless the memory or the XML reader's limit ran out below it.
        Throwable below = cause;
        for (int depth = 0; below != null && depth < MAX_DEPTH; depth++, below = below.getCause()) {
            if (isKnownKind(below)) {
                return withReason(own, below, ownText(below, null));
            }
        }
        return own;
    }

    /** The text followed by the reason, unless it already tells it. */
    private static String withReason(String own, Throwable cause, String reason) {
        String causeMessage = withoutClassNames(cause.getMessage());
        boolean told = own.contains(reason) || causeMessage != null && !causeMessage.isEmpty()
                && own.contains(causeMessage);
        return told ? own : join(own, reason);
    }

    /**
     * The failure's own words, or null where it has none of its own: no message, or only its
     * cause's toString() as a wrapping constructor writes it.
     */
    private static String ownText(Throwable failure, Throwable cause) {
        if (failure instanceof OutOfMemoryError) {
            return tooLargeForMemory();
        }
        String message = failure.getMessage();
        if (message != null && XML_LIMIT.matcher(message).find()) {
            return "The document is too large or too deeply nested for the XML reader";
        }
        if (failure instanceof FeedbackException || failure instanceof FMException) {
            return blankToNull(message);
        }
        if (failure instanceof InvocationTargetException || failure instanceof ExecutionException
                || failure instanceof UncheckedIOException) {
            return cause == null ? blankToNull(withoutClassNames(message)) : null;
        }
        if (cause != null && message != null && message.equals(cause.toString())) {
            return null;
        }
        if (isInternalFault(failure)) {
            return INTERNAL;
        }
        if (failure instanceof PatternSyntaxException) {
            // Its message spans lines, repeating the pattern under a caret.
            return ((PatternSyntaxException) failure).getDescription();
        }
        String text = blankToNull(withoutClassNames(message));
        if (text == null) {
            return null;
        }
        return network(failure, text);
    }

    /** Network failures name the address; our own messages already do ("…://…"). */
    private static String network(Throwable failure, String text) {
        boolean namesAddress = text.contains("://");
        if (failure instanceof UnknownHostException) {
            return namesAddress ? text : "Could not find the server " + text + "; check the address and the network";
        }
        if (failure instanceof ConnectException || failure instanceof NoRouteToHostException) {
            return namesAddress ? text : "Could not connect to the server (" + text + ")";
        }
        if (failure instanceof SocketTimeoutException) {
            return namesAddress ? text : "The server did not answer in time (" + text + ")";
        }
        if (failure instanceof NoSuchFileException) {
            return "File not found: " + text;
        }
        if (failure instanceof AccessDeniedException) {
            return "Access denied: " + text;
        }
        if (failure instanceof FileSystemException) {
            FileSystemException e = (FileSystemException) failure;
            return e.getReason() == null ? "Could not use " + e.getFile() : e.getReason() + ": " + e.getFile();
        }
        if (failure instanceof FileNotFoundException && text.endsWith(")") && text.contains(" (")) {
            return "Could not open " + text;
        }
        return text;
    }

    /** A failure without words of its own: a plain phrase about what failed. */
    private static String plainPhrase(Throwable failure) {
        if (failure instanceof EOFException) {
            return "The data ended early; the file may be truncated or damaged";
        }
        if (failure instanceof SocketTimeoutException) {
            return "The server did not answer in time";
        }
        if (failure instanceof java.io.IOException) {
            return "Could not read or write the data";
        }
        if (failure instanceof StackOverflowError) {
            return "The document is too deeply nested to process";
        }
        if (failure instanceof InterruptedException) {
            return "The call was interrupted";
        }
        if (failure instanceof SecurityException) {
            return "Not allowed by the security settings";
        }
        if (failure instanceof FMException) {
            return "FileMaker reported error " + ((FMException) failure).getErrorCode();
        }
        return INTERNAL;
    }

    private static boolean isKnownKind(Throwable failure) {
        String message = failure.getMessage();
        return failure instanceof OutOfMemoryError || message != null && XML_LIMIT.matcher(message).find();
    }

    /** Programming faults whose messages speak of our code, not of the user's document. */
    private static boolean isInternalFault(Throwable failure) {
        return failure instanceof NullPointerException || failure instanceof ClassCastException
                || failure instanceof IndexOutOfBoundsException || failure instanceof ArrayStoreException
                || failure instanceof IllegalMonitorStateException || failure instanceof LinkageError
                || failure instanceof VirtualMachineError && !(failure instanceof OutOfMemoryError)
                        && !(failure instanceof StackOverflowError);
    }

    /** What to tell a user whose document needs more memory than Java was given. */
    public static String tooLargeForMemory() {
        return tooLargeForMemory(Runtime.getRuntime().maxMemory());
    }

    /** The same, for a given amount of memory in bytes. */
    public static String tooLargeForMemory(long memory) {
        long megabytes = memory / (1024 * 1024);
        return "The document or input is too large for the memory set for Java ("
                + (megabytes == 0 ? "less than 1" : megabytes) + " MB). A number "
                + "of megabytes in the plug-in's \"memorysize\" file raises it; restart FileMaker after changing it";
    }

    /** Drops the class names that toString() and wrapping constructors put before a message. */
    public static String withoutClassNames(String message) {
        if (message == null) {
            return null;
        }
        String text = message.trim();
        while (true) {
            java.util.regex.Matcher prefix = CLASS_PREFIX.matcher(text);
            if (!prefix.find() || !looksLikeClassName(prefix.group())) {
                return text;
            }
            text = text.substring(prefix.end()).trim();
        }
    }

    /** "java.io.IOException:" is a class name, "invoice.docx:" and "www.example.com:" are not. */
    private static boolean looksLikeClassName(String prefix) {
        String name = prefix.replaceAll(":\\s*$", "");
        String last = name.substring(name.lastIndexOf('.') + 1);
        String lower = name.toLowerCase(Locale.ROOT);
        return lower.startsWith("java.") || lower.startsWith("javax.") || lower.startsWith("jdk.")
                || lower.startsWith("sun.") || lower.startsWith("com.") || lower.startsWith("org.")
                || last.endsWith("Exception") || last.endsWith("Error");
    }

    private static String join(String own, String reason) {
        char last = own.charAt(own.length() - 1);
        return last == '.' || last == '!' || last == '?' || last == ':' ? own + " " + reason : own + ": " + reason;
    }

    private static String blankToNull(String text) {
        return text == null || text.isBlank() ? null : text;
    }
}
