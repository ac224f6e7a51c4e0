package com.kivro.quillet.workbook;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentInput;
import com.kivro.quillet.NotSupportedForKind;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.pkg.PackageArchive;
import com.kivro.quillet.pkg.WorkingFolder;
import com.kivro.quillet.workbook.WorkbookCells;
import com.kivro.quillet.workbook.WorkbookPackage;
import com.kivro.quillet.workbook.WorkbookSheet;
import com.kivro.quillet.workbook.WorkbookText;
import java.io.IOException;
import java.io.OutputStream;
import java.io.Reader;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Properties;
import java.util.TreeMap;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * An Excel workbook in the Office Open XML format (.xlsx, .xlsm, or such a workbook named .xls).
 * Its fields are cells, named like A1 or Summary!B7; its field list is the sheet names. The
 * package is unpacked into a working folder of this object's own; the parts that hold cells are
 * read as trees, except the rows of worksheets, which stay bytes on disk until a cell of theirs
 * is asked for (so a large workbook loads in little memory); saving streams the changed parts
 * back and packs the folder again.
 *
 * <p>A file that is no workbook (not an archive, a damaged or refused one, no workbook part, a
 * part that is not well-formed) fails to load as unreadable, with a message for the user; text
 * extraction then reads it as plain text.
 */
public class WorkbookModel implements QuilletModel {
    private static final Logger log = Logger.getLogger(WorkbookModel.class.getName());
    static final String DEFAULT_NAME = "workbook.xlsx";

    /** The load options; logged, and read by nothing: no option changes how a workbook is read. */
    private final Properties properties;
    private String filename = DEFAULT_NAME;
    private WorkingFolder tempFolder;
    private WorkbookPackage workbook;
    private WorkbookCells cells;

    public WorkbookModel(Properties properties) {
        this.properties = properties;
        if (log.isLoggable(Level.FINE)) {
            log.fine("Properties: " + withoutSecrets(properties));
        }
    }

    /** The options as logged: a password's value never reaches a log. */
    private static String withoutSecrets(Properties properties) {
        TreeMap<String, String> shown = new TreeMap<>();
        for (String key : properties.stringPropertyNames()) {
            boolean secret = key.toLowerCase(Locale.ROOT).contains("password");
            shown.put(key, secret ? "***" : properties.getProperty(key));
        }
        return shown.toString();
    }

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        filename = DocumentInput.name(input, DEFAULT_NAME);
        try {
            tempFolder = DocumentInput.unpack(input, filename, DocumentKind.SPREADSHEET,
                    UnreadableDocumentException::new);
        } catch (PackageArchive.ArchiveException e) {
            throw new UnreadableDocumentException(e.getMessage(), e);
        }
        DocumentInput.closingOnFailure(this, () -> {
            workbook = WorkbookPackage.load(tempFolder, filename);
            cells = new WorkbookCells(workbook);
        });
    }

    @Override
    public List<String> getFieldList() throws Exception {
        List<String> names = new ArrayList<>();
        for (WorkbookSheet sheet : loaded().sheets()) {
            names.add(sheet.name());
        }
        return names;
    }

    @Override
    public Object readValue(String fieldName) throws Exception {
        loaded();
        return cells.read(fieldName);
    }

    @Override
    public void writeValue(String fieldName, Object value) throws Exception {
        loaded();
        cells.write(fieldName, value);
    }

    /**
     * Writes the changed parts into the working folder and packs it. Formulas that may depend on
     * a cell written since the last save lose their stored results, to be computed afresh. Once a
     * formula was overwritten, the calculation chain goes at this and every later save.
     */
    @Override
    public void writeToOutput(OutputStream out) throws Exception {
        loaded();
        if (cells.formulasChanged()) {
            workbook.deleteCalcChain();
        }
        if (cells.dirty()) {
            cells.dropStaleFormulaResults();
            workbook.writeParts();
            cells.saved();
        }
        PackageArchive.pack(tempFolder, out);
    }

    @Override
    public void replaceText(String searchText, String replaceText) throws Exception {
        throw NotSupportedForKind.operation("Replacing text", filename, false);
    }

    @Override
    public String getFilename() {
        return filename;
    }

    @Override
    public Reader getText() throws Exception {
        return new StringReader(WorkbookText.plainText(loaded()));
    }

    @Override
    public Reader getIndex() throws Exception {
        return new StringReader(WorkbookText.keywords(loaded()));
    }

    @Override
    public void close() throws IOException {
        if (workbook != null) {
            workbook.close();
        }
        workbook = null;
        cells = null;
        if (tempFolder != null) {
            WorkingFolder folder = tempFolder;
            tempFolder = null;
            folder.close();
        }
    }

    private WorkbookPackage loaded() throws FeedbackException {
        if (workbook == null) {
            throw new FeedbackException("The workbook " + filename + " is not loaded");
        }
        return workbook;
    }

    @Override
    public String toString() {
        return "WorkbookModel{" + filename + ", " + tempFolder + "}";
    }
}
