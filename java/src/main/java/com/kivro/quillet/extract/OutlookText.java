package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;
import org.apache.poi.hsmf.MAPIMessage;
import org.apache.poi.hsmf.datatypes.AttachmentChunks;
import org.apache.poi.hsmf.exceptions.ChunkNotFoundException;

/**
 * An Outlook message (.msg) through POI: the attachments' names, the transport headers (or
 * From, To, CC, BCC and Subject when it has none), then the plain-text body.
 */
final class OutlookText {
    static final String UNREADABLE = "Could not read this Outlook message";

    private OutlookText() {
    }

    static String read(Source source) throws FeedbackException {
        try (InputStream in = source.open(); MAPIMessage message = new MAPIMessage(in)) {
            message.setReturnNullOnMissingChunk(true);
            StringBuilder out = new StringBuilder();
            AttachmentChunks[] attachments = message.getAttachmentFiles();
            if (attachments != null && attachments.length > 0) {
                List<String> names = new ArrayList<>();
                for (AttachmentChunks attachment : attachments) {
                    names.add("\"" + attachmentName(attachment) + "\"");
                }
                out.append("attachments: (").append(String.join(", ", names)).append(")\n\n");
            }
            String[] headers = message.getHeaders();
            if (headers != null && headers.length > 0) {
                for (String header : headers) {
                    if (out.length() > 0) {
                        out.append('\n');
                    }
                    out.append(header);
                }
            } else {
                out.append("From: ").append(orEmpty(message.getDisplayFrom()))
                        .append("\nTo: ").append(orEmpty(message.getDisplayTo()))
                        .append("\nCC: ").append(orEmpty(message.getDisplayCC()))
                        .append("\nBCC: ").append(orEmpty(message.getDisplayBCC()))
                        .append("\nSubject: ").append(orEmpty(message.getSubject()));
            }
            out.append("\n\n").append(orEmpty(message.getTextBody()));
            return out.toString();
        } catch (ChunkNotFoundException | RuntimeException | java.io.IOException | StackOverflowError e) {
            throw new FeedbackException(UNREADABLE, e);
        }
    }

    private static String attachmentName(AttachmentChunks attachment) {
        if (attachment.getAttachLongFileName() != null) {
            return attachment.getAttachLongFileName().getValue();
        }
        return attachment.getAttachFileName() == null ? "" : attachment.getAttachFileName().getValue();
    }

    private static String orEmpty(String text) {
        return text == null ? "" : text;
    }
}
