package com.kivro.quillet.textonly;

import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentInput;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.pkg.SafeXml;
import com.kivro.quillet.pkg.WorkingFolder;
import com.kivro.quillet.xml.XmlNodeText;
import java.io.File;
import java.io.IOException;
import java.io.Reader;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A PowerPoint presentation (.pptx), unpacked into a working folder of its own: text from its
 * slides, and the refusals of every text-only kind.
 */
public class PowerPointXModel extends TextOnlyModel {
    static final String DEFAULT_NAME = "presentation.pptx";
    private static final Pattern NUMBER = Pattern.compile("\\d+");

    private WorkingFolder folder;

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        super.setInput(input);
        folder = DocumentInput.unpack(input, getFilename(), DocumentKind.POWERPOINT_X, UnreadableDocumentException::new);
    }

    @Override
    public String getFilename() {
        return input() == null ? DEFAULT_NAME : DocumentInput.name(input(), DEFAULT_NAME);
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
    public void close() throws IOException {
        try {
            if (folder != null) {
                folder.close();
                folder = null;
            }
        } finally {
            super.close();
        }
    }

}
