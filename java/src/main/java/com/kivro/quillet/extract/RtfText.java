package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.util.regex.Pattern;
import javax.swing.text.Document;
import javax.swing.text.rtf.RTFEditorKit;

/** RTF through the JDK's reader, with each table cell made a paragraph first. */
final class RtfText {
    /** The control word \cell alone (not \cellx, not an escaped backslash followed by "cell"). */
    private static final Pattern CELL = Pattern.compile("(?<!\\\\)\\\\cell(?![A-Za-z])");

    private RtfText() {
    }

    static String read(Source source) throws FeedbackException {
        try {
            String rtf = new String(source.readAll(), StandardCharsets.UTF_8);
            rtf = CELL.matcher(rtf).replaceAll("\\\\cell\\\\par");
            RTFEditorKit kit = new RTFEditorKit();
            Document document = kit.createDefaultDocument();
            kit.read(new StringReader(rtf), document, 0);
            return document.getText(0, document.getLength()).trim();
        } catch (Exception | StackOverflowError e) {
            throw new FeedbackException("Unable to read RTF data", e);
        }
    }
}
