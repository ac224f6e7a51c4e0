package com.kivro.quillet.textonly;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.types.InputStreamInfo;
import com.kivro.quillet.QuilletModel;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.extract.IndexReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Reader;
import java.io.StringReader;
import java.util.Collections;
import java.util.List;
import org.apache.poi.hslf.usermodel.HSLFSlideShow;
import org.apache.poi.sl.extractor.SlideShowExtractor;

/** A PowerPoint 97-2003 presentation (.ppt), read through POI: text only, no fields. */
public class PowerPointModel implements QuilletModel {
    static final String NOT_IMPLEMENTED = "Not Implemented";

    private HSLFSlideShow slides;
    private String name;

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        name = input.getName();
        InputStream stream = input.getStream();
        if (stream == null) {
            throw new UnreadableDocumentException("The presentation " + name + " has no content to read");
        }
        try (stream) {
            slides = new HSLFSlideShow(stream);
        } catch (IOException | RuntimeException | StackOverflowError e) {
            throw new UnreadableDocumentException("Unable to read the PowerPoint presentation " + name + ": "
                    + e.getMessage(), e);
        }
    }

    @Override
    public List<String> getFieldList() {
        return Collections.emptyList();
    }

    @Override
    public Object readValue(String fieldName) throws FeedbackException {
        throw new FeedbackException(NOT_IMPLEMENTED);
    }

    @Override
    public void writeValue(String fieldName, Object value) throws FeedbackException {
        throw new FeedbackException(NOT_IMPLEMENTED);
    }

    @Override
    public void writeToOutput(OutputStream out) throws FeedbackException {
        throw new FeedbackException(NOT_IMPLEMENTED);
    }

    @Override
    public void replaceText(String searchText, String replaceText) throws FeedbackException {
        throw new FeedbackException(NOT_IMPLEMENTED);
    }

    @Override
    public String getFilename() {
        return name;
    }

    @Override
    public Reader getText() throws FeedbackException {
        try {
            @SuppressWarnings("resource") // closing the extractor would close the slides, closed by close()
            SlideShowExtractor<?, ?> extractor = new SlideShowExtractor<>(slides);
            return new StringReader(extractor.getText());
        } catch (RuntimeException | StackOverflowError e) {
            throw new FeedbackException("Unable to read the text of the PowerPoint presentation " + name + ": "
                    + e.getMessage(), e);
        }
    }

    @Override
    public Reader getIndex() throws FeedbackException {
        return new IndexReader(getText());
    }

    @Override
    public void close() throws IOException {
        if (slides != null) {
            slides.close();
            slides = null;
        }
    }

    @Override
    public String toString() {
        return "PowerPointModel{" + name + "}";
    }
}
