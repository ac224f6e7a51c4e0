package com.kivro.quillet.textonly;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.DocumentInput;
import com.kivro.quillet.DocumentProblems;
import com.kivro.quillet.UnreadableDocumentException;
import com.kivro.quillet.kinds.DocumentKind;
import java.io.IOException;
import java.io.InputStream;
import java.io.Reader;
import java.io.StringReader;
import org.apache.poi.hslf.usermodel.HSLFSlideShow;
import org.apache.poi.sl.extractor.SlideShowExtractor;

/** A PowerPoint 97-2003 presentation (.ppt), read through POI: text only, no fields. */
public class PowerPointModel extends TextOnlyModel {
    private HSLFSlideShow slides;

    @Override
    public void setInput(InputStreamInfo input) throws Exception {
        super.setInput(input);
        String name = getFilename();
        try (InputStream stream = DocumentInput.stream(input, name)) {
            slides = new HSLFSlideShow(stream);
        } catch (IOException | RuntimeException | StackOverflowError e) {
            throw new UnreadableDocumentException(DocumentProblems.damagedMessage(name, DocumentKind.POWERPOINT), e);
        }
    }

    @Override
    public Reader getText() throws FeedbackException {
        try {
            @SuppressWarnings("resource") // closing the extractor would close the slides, closed by close()
            SlideShowExtractor<?, ?> extractor = new SlideShowExtractor<>(slides);
            return new StringReader(extractor.getText());
        } catch (RuntimeException | StackOverflowError e) {
            throw DocumentProblems.damaged(getFilename(), DocumentKind.POWERPOINT, e);
        }
    }

    @Override
    public void close() throws IOException {
        try {
            if (slides != null) {
                slides.close();
                slides = null;
            }
        } finally {
            super.close();
        }
    }
}
