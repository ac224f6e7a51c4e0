package com.kivro.quillet;

import com.kivro.plinth.inputs.InputStreamInfo;
import java.io.Closeable;
import java.io.IOException;
import java.io.OutputStream;
import java.io.Reader;
import java.util.List;

/**
 * One open document of some kind (Word, spreadsheet, PDF form, XML, ...). The plug-in and
 * text extraction only ever talk to documents through this interface.
 */
public interface QuilletModel extends Closeable {
    /** The names of the document's fields, or null when the kind has none to offer. */
    List<String> getFieldList() throws Exception;

    /** Reads the document; called once, right after construction. */
    void setInput(InputStreamInfo input) throws Exception;

    Object readValue(String fieldName) throws Exception;

    /** Changes the field in memory; nothing is written until {@link #writeToOutput}. */
    void writeValue(String fieldName, Object value) throws Exception;

    /** The whole document with all changes, in its own format. */
    void writeToOutput(OutputStream out) throws Exception;

    void replaceText(String searchText, String replaceText) throws Exception;

    /** The name used when saving. */
    String getFilename();

    /** The document's plain text. */
    Reader getText() throws Exception;

    /** The document's keywords. */
    Reader getIndex() throws Exception;

    /** Releases streams and working files. */
    @Override
    void close() throws IOException;
}
