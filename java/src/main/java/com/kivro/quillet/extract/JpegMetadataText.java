package com.kivro.quillet.extract;

import com.drew.imaging.jpeg.JpegMetadataReader;
import com.drew.metadata.Directory;
import com.drew.metadata.Metadata;
import com.drew.metadata.Tag;
import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.kinds.DocumentKind;
import java.io.InputStream;

/** A JPEG image's metadata: every tag of every directory in its text form, one per line. */
final class JpegMetadataText {
    private JpegMetadataText() {
    }

    static String read(Source source) throws FeedbackException {
        try (InputStream in = source.open()) {
            Metadata metadata = JpegMetadataReader.readMetadata(in);
            StringBuilder out = new StringBuilder();
            for (Directory directory : metadata.getDirectories()) {
                for (Tag tag : directory.getTags()) {
                    out.append(tag).append('\n');
                }
            }
            return out.toString();
        } catch (Exception | StackOverflowError e) {
            throw ReadOnlyText.unreadable(DocumentKind.JPEG, source, e);
        }
    }
}
