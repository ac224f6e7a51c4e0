package com.kivro.quillet.word;

import com.kivro.quillet.pkg.SafeXml;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.xml.transform.TransformerException;
import org.w3c.dom.Document;

/** A document, header or footer part, held as a tree; written back only when changed. */
public final class FieldPart {
    private final String name;
    private final Path file;
    private final Document document;
    private boolean changed;

    public FieldPart(String name, Path file, Document document) {
        this.name = name;
        this.file = file;
        this.document = document;
    }

    public String name() {
        return name;
    }

    public Document document() {
        return document;
    }

    public boolean isChanged() {
        return changed;
    }

    public void markChanged() {
        changed = true;
    }

    /** Serialised whole before the file is touched, so a failure leaves the file as it was. */
    public void writeBack() throws IOException, TransformerException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        SafeXml.write(document, bytes);
        Files.write(file, bytes.toByteArray());
        changed = false;
    }
}
