package com.kivro.quillet.word;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentInput;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.extract.IndexReader;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.pkg.PackageArchive;
import com.kivro.quillet.pkg.WorkingFolder;
import com.kivro.quillet.word.Bindings;
import com.kivro.quillet.word.ContentControl;
import com.kivro.quillet.word.CustomDataItem;
import com.kivro.quillet.word.DocWalk;
import com.kivro.quillet.word.FieldPart;
import com.kivro.quillet.word.FieldReading;
import com.kivro.quillet.word.FieldWriting;
import com.kivro.quillet.word.PlainText;
import com.kivro.quillet.word.StreamedPlainText;
import com.kivro.quillet.word.TextSubstitution;
import com.kivro.quillet.word.ValueText;
import com.kivro.quillet.word.WordPackage;
import java.io.IOException;
import java.io.OutputStream;
import java.io.Reader;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Properties;
import java.util.Set;
import javax.xml.transform.TransformerException;

/**
 * A Word document (.docx) whose fields are its content controls, named by their tags. The
 * package is unpacked into a working folder of its own; the document, header and footer parts
 * and the custom XML data are held as trees, changed in memory, and written back into the folder
 * when the document is saved, which then packs the folder again. Parts nothing changed keep their
 * bytes.
 */
public class DocModel implements QuilletModel {
    static final String DEFAULT_NAME = "document.docx";

    private WorkingFolder folder;
    private String fileName = DEFAULT_NAME;
    private WordPackage pkg;
    private Bindings bindings;
    private final boolean onlyText;
    /** The text of a document opened only for its text, read at the load. */
    private String text;

    /** Word documents read no load options. */
    public DocModel(Properties options) {
        this(false);
    }

    private DocModel(boolean onlyText) {
        this.onlyText = onlyText;
    }

    /**
     * A document opened only for its text: the text is read from the parts as they stream by,
     * with no tree held, and the document has no fields to read or write.
     */
    public static DocModel forText() {
        return new DocModel(true);
    }

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        fileName = DocumentInput.name(input, DEFAULT_NAME);
        // Anything that is no package is refused outright: it is not read as text instead.
        folder = DocumentInput.unpack(input, fileName, DocumentKind.WORD, FeedbackException::new);
        DocumentInput.closingOnFailure(this, () -> {
            if (onlyText) {
                text = StreamedPlainText.of(folder, fileName);
                return;
            }
            pkg = WordPackage.read(folder, fileName);
            bindings = new Bindings(pkg.customData());
        });
    }

    /**
     * The tag of every control, inner ones included, once each, in the order first met. A control
     * that only groups others is left out: its inner controls are the fields.
     */
    @Override
    public List<String> getFieldList() throws Exception {
        Set<String> tags = new LinkedHashSet<>();
        DocWalk walk = new DocWalk(new DocWalk.Visitor() {
            @Override
            public boolean control(ContentControl control) {
                if (control.tag() != null && !control.isGroup()) {
                    tags.add(control.tag());
                }
                return true;
            }
        });
        for (FieldPart part : loaded().parts()) {
            walk.part(part.document().getDocumentElement());
        }
        return new ArrayList<>(tags);
    }

    @Override
    public Object readValue(String fieldName) throws Exception {
        String value = FieldReading.read(loaded().parts(), bindings, fieldName);
        if (value == null) {
            throw new FeedbackException("Cannot resolve value for tag: " + fieldName);
        }
        return value;
    }

    @Override
    public void writeValue(String fieldName, Object value) throws Exception {
        FieldWriting.write(loaded().parts(), bindings, fieldName, ValueText.writable(ValueText.of(value)));
    }

    @Override
    public void replaceText(String searchText, String replaceText) throws Exception {
        TextSubstitution.replace(loaded().parts(), searchText, ValueText.writable(replaceText == null ? "" : replaceText));
    }

    /**
     * Writes the changed parts and changed custom data back into the working folder (so a later
     * save holds these changes too), then packs the folder.
     */
    @Override
    public void writeToOutput(OutputStream out) throws Exception {
        WordPackage p = loaded();
        boolean anyChanged = p.parts().stream().anyMatch(FieldPart::isChanged)
                || p.customData().values().stream().anyMatch(CustomDataItem::isChanged);
        if (anyChanged) {
            try {
                for (FieldPart part : p.parts()) {
                    if (part.isChanged()) {
                        part.writeBack();
                    }
                }
                for (CustomDataItem item : p.customData().values()) {
                    item.writeBack();
                }
            } catch (IOException | TransformerException e) {
                throw new FeedbackException("Could not write the Word document " + fileName, e);
            }
        }
        PackageArchive.pack(folder, out);
    }

    @Override
    public String getFilename() {
        return fileName;
    }

    @Override
    public Reader getText() throws Exception {
        if (text != null) {
            return new StringReader(text);
        }
        return new StringReader(PlainText.of(loaded().parts(), bindings));
    }

    @Override
    public Reader getIndex() throws Exception {
        return new IndexReader(getText());
    }

    @Override
    public void close() throws IOException {
        pkg = null;
        bindings = null;
        text = null;
        if (folder != null) {
            WorkingFolder f = folder;
            folder = null;
            f.close();
        }
    }

    private WordPackage loaded() throws FeedbackException {
        if (pkg == null) {
            throw new FeedbackException("The Word document " + fileName + " is not open");
        }
        return pkg;
    }

    @Override
    public String toString() {
        return "DocModel[" + fileName + (folder == null ? "" : " in " + folder) + "]";
    }
}
