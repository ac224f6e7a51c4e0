package com.kivro.quillet.textonly;

import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.extract.Extraction;
import com.kivro.quillet.extract.ReadOnlyText;
import com.kivro.quillet.extract.TextDecoding;
import com.kivro.quillet.kinds.DocumentKind;
import java.io.Reader;
import java.io.StringReader;
import java.util.Properties;

/**
 * Any file no other kind reads: it gives its text (read as its kind says) and nothing else. An
 * older Office file or an Outlook message is read at the load already, so a damaged one fails
 * there and not at the first call that needs its text.
 */
public class ReadOnlyModel extends TextOnlyModel {
    private final Properties properties;
    private final boolean readUnknownAsText;
    private final DocumentKind kind;
    private String text;

    public ReadOnlyModel(Properties properties, boolean readUnknownAsText, DocumentKind kind) {
        this.properties = properties;
        this.readUnknownAsText = readUnknownAsText;
        this.kind = kind;
    }

    /** A file read by its name and content type alone. */
    public ReadOnlyModel(boolean readUnknownAsText) {
        this(new Properties(), readUnknownAsText, null);
    }

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        super.setInput(input);
        if (kind != null && kind.isOfficeContainer()) {
            text = Extraction.readAll(ReadOnlyText.extract(source(), kind, properties, readUnknownAsText));
        }
    }

    /** Whether the file's bytes read as text (see {@link TextDecoding#isText}). */
    public boolean isText() throws java.io.IOException {
        return source().isDirectory() || TextDecoding.isText(source());
    }

    /** Old-format Office files get the note that fields need the newer XML formats. */
    @Override
    boolean officeNote() {
        DocumentKind named = kind != null ? kind : DocumentKind.of(getFilename(), null);
        return named == DocumentKind.LEGACY_EXCEL || named == DocumentKind.LEGACY_WORD;
    }

    @Override
    public Reader getText() throws Exception {
        if (text != null) {
            return new StringReader(text);
        }
        return ReadOnlyText.extract(source(), kind, properties, readUnknownAsText);
    }
}
