package com.kivro.quillet.textonly;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.types.InputStreamInfo;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.extract.IndexReader;
import com.kivro.quillet.pkg.PackageArchive;
import com.kivro.quillet.pkg.SafeXml;
import com.kivro.quillet.pkg.WorkingFolder;
import com.kivro.quillet.xml.XmlNodeText;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Reader;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A PowerPoint presentation (.pptx), unpacked into a working folder of its own: text from its
 * slides, no fields; every read is empty.
 */
public class PowerPointXModel implements QuilletModel {
    static final String DEFAULT_NAME = "presentation.pptx";
    private static final Pattern NUMBER = Pattern.compile("\\d+");

    private WorkingFolder folder;
    private String name = DEFAULT_NAME;

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        if (input.getName() != null && !input.getName().isEmpty()) {
            name = input.getName();
        }
        InputStream stream = input.getStream();
        if (stream == null) {
            throw new UnreadableDocumentException("The presentation " + name + " has no content to read");
        }
        folder = WorkingFolder.create();
        try (stream) {
            if (PackageArchive.unpack(stream, folder, name) == 0) {
                throw new UnreadableDocumentException("The file " + name + " is not a PowerPoint presentation");
            }
        }
    }

    @Override
    public List<String> getFieldList() {
        return Collections.emptyList();
    }

    @Override
    public Object readValue(String fieldName) {
        return null;
    }

    @Override
    public void writeValue(String fieldName, Object value) throws FeedbackException {
        throw new FeedbackException(PowerPointModel.NOT_IMPLEMENTED);
    }

    @Override
    public void writeToOutput(OutputStream out) throws FeedbackException {
        throw new FeedbackException(PowerPointModel.NOT_IMPLEMENTED);
    }

    @Override
    public void replaceText(String searchText, String replaceText) throws FeedbackException {
        throw new FeedbackException(PowerPointModel.NOT_IMPLEMENTED);
    }

    @Override
    public String getFilename() {
        return name;
    }

    /** Each slide's top-level text, then two line feeds, slides in their number order. */
    @Override
    public Reader getText() throws Exception {
        StringBuilder out = new StringBuilder();
        for (File slide : slides()) {
            out.append(XmlNodeText.topLevel(SafeXml.parse(slide, false))).append("\n\n");
        }
        return new StringReader(out.toString());
    }

    /**
     * The visible ".xml" files of ppt/slides. A folder listing has no order of its own; slide2
     * comes before slide10 here, as the numbers in the names say.
     */
    List<File> slides() {
        File[] files = new File(folder.file(), "ppt/slides").listFiles(
                file -> file.isFile() && file.getName().endsWith(".xml") && !file.getName().startsWith(".")
                        && !file.isHidden());
        List<File> slides = new ArrayList<>(files == null ? List.of() : Arrays.asList(files));
        slides.sort(Comparator.comparing((File f) -> number(f.getName())).thenComparing(File::getName));
        return slides;
    }

    private static long number(String name) {
        Matcher matcher = NUMBER.matcher(name);
        if (!matcher.find()) {
            return Long.MAX_VALUE;
        }
        String digits = matcher.group();
        return digits.length() > 18 ? Long.MAX_VALUE : Long.parseLong(digits);
    }

    @Override
    public Reader getIndex() throws Exception {
        return new IndexReader(getText());
    }

    @Override
    public void close() throws IOException {
        if (folder != null) {
            folder.close();
            folder = null;
        }
    }

    @Override
    public String toString() {
        return "PowerPointXModel{" + name + "}";
    }
}
