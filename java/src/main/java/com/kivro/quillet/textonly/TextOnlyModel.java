package com.kivro.quillet.textonly;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.NotSupportedForKind;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.extract.IndexReader;
import com.kivro.quillet.extract.Source;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Reader;
import java.util.List;

/**
 * The base of the kinds that only give text (the read-only kind, PowerPoint, Pages, Keynote): every field
 * operation, saving and substituting are refused with a message naming the file.
 */
public abstract class TextOnlyModel implements QuilletModel {
    private InputStreamInfo input;
    private Source source;

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        this.input = input;
    }

    /** Whether the refusals add the note about the newer Office formats. */
    boolean officeNote() {
        return false;
    }

    @Override
    public List<String> getFieldList() throws FeedbackException {
        throw NotSupportedForKind.fieldList(officeNote());
    }

    @Override
    public Object readValue(String fieldName) throws FeedbackException {
        throw NotSupportedForKind.operation("Reading values", getFilename(), false);
    }

    @Override
    public void writeValue(String fieldName, Object value) throws FeedbackException {
        throw NotSupportedForKind.operation("Writing values", getFilename(), false);
    }

    @Override
    public void writeToOutput(OutputStream out) throws FeedbackException {
        throw NotSupportedForKind.operation("Writing to output file", getFilename(), officeNote());
    }

    @Override
    public void replaceText(String searchText, String replaceText) throws FeedbackException {
        throw NotSupportedForKind.operation("Replacing text", getFilename(), officeNote());
    }

    @Override
    public String getFilename() {
        return input == null ? null : input.getName();
    }

    InputStreamInfo input() {
        return input;
    }

    /** The input's bytes, readable as often as the text needs them. */
    Source source() throws IOException {
        if (source == null) {
            source = Source.of(input);
        }
        return source;
    }

    @Override
    public Reader getIndex() throws Exception {
        Reader text = getText();
        return new IndexReader(text == null ? Reader.nullReader() : text);
    }

    @Override
    public void close() throws IOException {
        try {
            if (source != null) {
                source.close();
            }
        } finally {
            InputStream stream = input == null ? null : input.getStream();
            if (stream != null) {
                stream.close();
            }
        }
    }

    @Override
    public String toString() {
        return getClass().getSimpleName() + "{" + getFilename() + "}";
    }
}
