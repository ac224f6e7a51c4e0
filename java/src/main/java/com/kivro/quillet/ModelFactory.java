package com.kivro.quillet;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.kinds.LeadingContent;
import com.kivro.quillet.pdf.PdfModel;
import com.kivro.quillet.textonly.KeynoteModel;
import com.kivro.quillet.textonly.PagesModel;
import com.kivro.quillet.textonly.PowerPointModel;
import com.kivro.quillet.textonly.PowerPointXModel;
import com.kivro.quillet.textonly.ReadOnlyModel;
import com.kivro.quillet.word.DocModel;
import com.kivro.quillet.workbook.WorkbookModel;
import com.kivro.quillet.xml.XmlModel;
import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.util.Properties;

/**
 * Picks the document kind for an input by the one table of kinds ({@link DocumentKind}): its content
 * type or name, checked against what its leading bytes show, and has that kind read the input.
 * Anything that opens as no document of its own is the read-only kind.
 */
public final class ModelFactory {
    /** What a document is opened for: a load refuses a name that misleads; text follows the content. */
    public enum Purpose { LOAD, TEXT }

    private ModelFactory() {
    }

    /** Opens the input for a load; see {@link #modelForInput(InputStreamInfo, Properties, boolean, Purpose)}. */
    public static QuilletModel modelForInput(InputStreamInfo input, Properties properties,
            boolean readUnknownAsText) throws Exception {
        return modelForInput(input, properties, readUnknownAsText, Purpose.LOAD);
    }

    /**
     * The document of the input's kind, having read the input. A kind that fails to read is
     * closed again (its working files removed) before the failure goes on.
     */
    public static QuilletModel modelForInput(InputStreamInfo input, Properties properties,
            boolean readUnknownAsText, Purpose purpose) throws Exception {
        Choice choice = choose(input, readUnknownAsText, purpose);
        input = choice.input();
        QuilletModel model;
        try {
            model = newModel(choice, properties, purpose);
        } catch (Exception | Error e) {
            closeQuietly(input.getStream(), e);
            throw e;
        }
        try {
            model.setInput(input);
        } catch (Exception | Error e) {
            try {
                model.close();
            } catch (IOException | RuntimeException closing) {
                e.addSuppressed(closing);
            }
            closeQuietly(input.getStream(), e);
            if (e instanceof OutOfMemoryError) {
                throw DocumentProblems.tooLarge(input.getName(), e);
            }
            throw e;
        }
        return model;
    }

    /** The kind, the input to give it (a sniffed stream may have been wrapped) and the read-only rule. */
    record Choice(DocumentKind kind, InputStreamInfo input, boolean readUnknown) {
    }

    static Choice choose(InputStreamInfo input, boolean readUnknownAsText, Purpose purpose)
            throws IOException, FeedbackException {
        DocumentKind named = DocumentKind.of(input.getName(), input.getContentType());
        File file = input.getFile();
        if (file != null && file.isDirectory()) {
            if (!named.isBundle() && purpose == Purpose.LOAD) {
                throw DocumentProblems.folder(file.getName());
            }
            return new Choice(named.isBundle() ? named : DocumentKind.UNKNOWN, input, readUnknownAsText);
        }
        InputStream stream = input.getStream();
        if (stream == null) {
            return new Choice(named, input, readUnknownAsText || named == DocumentKind.LEGACY_EXCEL);
        }
        if (!stream.markSupported()) {
            stream = new BufferedInputStream(stream, LeadingContent.HEAD);
            input = input.withStream(stream);
        }
        stream.mark(LeadingContent.HEAD);
        byte[] head = stream.readNBytes(LeadingContent.HEAD);
        stream.reset();
        DocumentKind content = LeadingContent.of(head);
        if (content == null && named.isOfficeXml() && LeadingContent.isOfficeContainer(head)) {
            // Only the container's streams say what it holds; the kind then reads the same bytes.
            byte[] whole;
            try (InputStream all = stream) {
                whole = all.readAllBytes();
            }
            input = input.withStream(new ByteArrayInputStream(whole));
            content = LeadingContent.ofContainer(new ByteArrayInputStream(whole));
        }
        DocumentKind kind = decide(input.getName(), named, content, purpose);
        return new Choice(kind, input, readUnknownAsText || kind == DocumentKind.LEGACY_EXCEL);
    }

    /**
     * The kind to open: the name's, unless the content shows another. An Office XML file under its
     * older format's ending opens as what it is, and so does a file read only for its text either
     * way; a protected Office file is refused; any other disagreement refuses a load (naming what
     * the file is) and reads the text of what it is.
     */
    private static DocumentKind decide(String name, DocumentKind named, DocumentKind content, Purpose purpose)
            throws FeedbackException {
        if (content == DocumentKind.PROTECTED_OFFICE) {
            throw DocumentProblems.passwordProtected(name);
        }
        if (content == null || content == named) {
            return named;
        }
        boolean olderEnding = named == DocumentKind.LEGACY_WORD || named == DocumentKind.LEGACY_EXCEL
                || named == DocumentKind.POWERPOINT;
        if (olderEnding && content.isOfficeXml()) {
            return content;
        }
        boolean nameMeansContent = named.isOfficeXml() || named.isOfficeContainer() || named == DocumentKind.PDF;
        if (!nameMeansContent) {
            return !named.opensAsDocument() && content == DocumentKind.RTF ? content : named;
        }
        // Only text is wanted of either (an RTF file named .doc): nothing is lost reading it as it is.
        boolean textOnly = !named.opensAsDocument() && !content.opensAsDocument();
        if (purpose == Purpose.LOAD && !textOnly) {
            throw DocumentProblems.otherKind(name, named, content);
        }
        return content;
    }

    private static QuilletModel newModel(Choice choice, Properties properties, Purpose purpose)
            throws FeedbackException {
        switch (choice.kind()) {
            case WORD:
                return purpose == Purpose.TEXT ? DocModel.forText() : new DocModel(properties);
            case SPREADSHEET:
                return new WorkbookModel(properties);
            case PDF:
                return new PdfModel(properties);
            case XML:
                return new XmlModel();
            case POWERPOINT:
                return new PowerPointModel();
            case POWERPOINT_X:
                return new PowerPointXModel();
            case PAGES:
                return new PagesModel();
            case KEYNOTE:
                return new KeynoteModel();
            default:
                return new ReadOnlyModel(properties, choice.readUnknown(), choice.kind());
        }
    }

    private static void closeQuietly(InputStream stream, Throwable failure) {
        if (stream == null) {
            return;
        }
        try {
            stream.close();
        } catch (IOException e) {
            failure.addSuppressed(e);
        }
    }
}
