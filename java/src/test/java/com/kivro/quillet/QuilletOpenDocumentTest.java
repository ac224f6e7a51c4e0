package com.kivro.quillet;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.plinth.CallSession;
import com.kivro.plinth.types.FMBinaryInterface;
import com.kivro.plinth.types.FMData;
import com.kivro.testing.LogCapture;
import java.io.IOException;
import java.io.OutputStream;
import java.io.Reader;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * The open document of a session: a load closes it first (after its own argument check),
 * shutdown closes it once, and a document that fails to close is logged, not thrown.
 */
class QuilletOpenDocumentTest {
    private LogCapture log;

    @BeforeEach
    void listen() {
        log = new LogCapture(Quillet.class.getName());
    }

    @AfterEach
    void stopListening() {
        log.close();
    }

    @Test
    void aLoadWithoutItsArgumentLeavesTheOpenDocumentOpen() throws Exception {
        Quillet quillet = new Quillet();
        FakeDocument document = new FakeDocument(false);
        open(quillet, document);
        FeedbackException empty = assertThrows(FeedbackException.class, () -> quillet.QuilletDocLoad(null, null));
        assertEquals("containerOrUrl must not be empty", empty.getMessage());
        assertEquals(0, document.closes);
    }

    @Test
    void aFailedLoadStillClosesTheOpenDocument() throws Exception {
        Quillet quillet = new Quillet();
        FakeDocument document = new FakeDocument(false);
        open(quillet, document);
        FeedbackException missing = assertThrows(FeedbackException.class,
                () -> quillet.QuilletDocLoad(textArgument("/nonexistent-quillet-folder/report.xml"), null));
        assertEquals("No such file: /nonexistent-quillet-folder/report.xml (No such file or directory)",
                missing.getMessage());
        assertEquals(1, document.closes);
        FeedbackException none = assertThrows(FeedbackException.class, quillet::QuilletDocListFields);
        assertEquals("You must load a document using the QuilletDocLoad function first", none.getMessage());
    }

    @Test
    void closesTheOpenDocumentOnceAndForgetsIt() throws Exception {
        Quillet quillet = new Quillet();
        FakeDocument document = new FakeDocument(false);
        open(quillet, document);
        quillet.shutdown();
        quillet.shutdown();
        assertEquals(1, document.closes, "a closed document is not closed again");
        assertEquals(List.of(), log.lines());
    }

    @Test
    void aDocumentThatFailsToCloseIsLoggedAndShutdownGoesOn() throws Exception {
        Quillet quillet = new Quillet();
        FakeDocument document = new FakeDocument(true);
        open(quillet, document);
        quillet.shutdown();
        assertEquals(List.of("SEVERE Could not close report.docx"), log.lines());
        quillet.shutdown();
        assertEquals(1, document.closes);
    }

    @Test
    void sessionShutdownClosesOnlyThatSessionsDocument() throws Exception {
        Quillet quillet = new Quillet();
        FakeDocument ending = new FakeDocument(false);
        FakeDocument staying = new FakeDocument(false);
        quillet.stateOf(5).replaceDocument(() -> ending);
        quillet.stateOf(6).replaceDocument(() -> staying);
        quillet.sessionShutdown(5);
        quillet.sessionShutdown(5);
        assertEquals(1, ending.closes, "closed once, then forgotten");
        assertEquals(0, staying.closes, "another session's document stays open");
        assertEquals(staying, quillet.stateOf(6).document());
        quillet.shutdown();
        assertEquals(1, staying.closes, "plug-in shutdown closes every session's document");
        assertEquals(List.of(), log.lines());
    }

    // Without session ids every caller shares one session and so one document: two threads'
    // calls must take turns on it, or a half-written document would be read or saved.
    @Test
    void callsOfOneSessionTakeTurnsOnItsDocument() throws Exception {
        Quillet quillet = new Quillet();
        OverlapDocument document = new OverlapDocument();
        open(quillet, document);
        Runnable reads = () -> {
            for (int i = 0; i < 40; i++) {
                try {
                    quillet.QuilletDocReadValue("x");
                } catch (Exception e) {
                    throw new AssertionError(e);
                }
            }
        };
        Thread other = new Thread(reads);
        other.start();
        reads.run();
        other.join();
        assertEquals(80, document.calls.get());
        assertEquals(1, document.mostAtOnce.get(), "two calls worked on the document at once");
    }

    @Test
    void onlyTheExactOptionFlattensAndEverySaveDecidesAgain() throws Exception {
        Quillet quillet = new Quillet();
        FlatteningDocument document = new FlatteningDocument();
        open(quillet, document);
        java.io.File target = java.io.File.createTempFile("quillet-flatten", ".pdf");
        try {
            Object[][] cases = {
                {new String[] {"flatten=true"}, true}, {new String[] {"x=1", "flatten=true"}, true},
                {new String[] {"flatten=true "}, false}, {new String[] {"Flatten=true"}, false},
                {new String[] {"flatten=1"}, false}, {null, false},
            };
            for (Object[] c : cases) {
                assertEquals("file:" + target.getAbsolutePath(),
                        quillet.QuilletDocSaveFile(target.getPath(), (String[]) c[0]).getAsString());
                assertEquals(c[1], document.flatten, java.util.Arrays.toString((String[]) c[0]));
                assertEquals("saved flatten=" + c[1], java.nio.file.Files.readString(target.toPath()));
            }
        } finally {
            target.delete();
        }
    }

    @Test
    void aMultiLineValueReachesFileMakerWithItsParagraphBreaks() throws Exception {
        Quillet quillet = new Quillet();
        open(quillet, new FakeDocumentBase() {
            @Override
            public Object readValue(String fieldName) {
                return "first\nsecond\r\nthird\rfourth";
            }
        });
        assertEquals("first\rsecond\rthird\rfourth", quillet.QuilletDocReadValue("address").getAsString());
    }

    /** A document that records the flattening it is saved with. */
    private static final class FlatteningDocument extends FakeDocumentBase implements FlattenOnSave {
        boolean flatten;

        @Override
        public void setFlatten(boolean flatten) {
            this.flatten = flatten;
        }

        @Override
        public void writeToOutput(OutputStream out) throws IOException {
            out.write(("saved flatten=" + flatten).getBytes(java.nio.charset.StandardCharsets.UTF_8));
        }
    }

    /** A text argument, as FileMaker passes a path. */
    private static FMData textArgument(String text) {
        return new FMData(0, Thread.currentThread()) {
            @Override
            public FMBinaryInterface getFMBinary() {
                return null;
            }

            @Override
            public String getStringData(boolean check) {
                return text;
            }
        };
    }

    /** A document object of our own making, set directly as the open document. */
    private static void open(Quillet quillet, QuilletModel document) throws Exception {
        quillet.stateOf(CallSession.SHARED).replaceDocument(() -> document);
    }

    private static final class FakeDocument extends FakeDocumentBase {
        private final boolean failToClose;
        int closes;

        FakeDocument(boolean failToClose) {
            this.failToClose = failToClose;
        }

        @Override
        public void close() throws IOException {
            closes++;
            if (failToClose) {
                throw new IOException("disk gone");
            }
        }

        @Override
        public String toString() {
            return "report.docx";
        }
    }

    /** Notes how many calls are inside it at once; each stays a moment so overlaps show. */
    private static final class OverlapDocument extends FakeDocumentBase {
        final AtomicInteger calls = new AtomicInteger();
        final AtomicInteger mostAtOnce = new AtomicInteger();
        private final AtomicInteger inside = new AtomicInteger();

        @Override
        public Object readValue(String fieldName) {
            int now = inside.incrementAndGet();
            mostAtOnce.accumulateAndGet(now, Math::max);
            try {
                Thread.sleep(1);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            calls.incrementAndGet();
            inside.decrementAndGet();
            return "v";
        }
    }

    private static class FakeDocumentBase implements QuilletModel {
        @Override
        public void close() throws IOException {
        }

        @Override
        public List<String> getFieldList() {
            return List.of();
        }

        @Override
        public void setInput(InputStreamInfo input) {
        }

        @Override
        public Object readValue(String fieldName) {
            return null;
        }

        @Override
        public void writeValue(String fieldName, Object value) {
        }

        @Override
        public void writeToOutput(OutputStream out) throws IOException {
        }

        @Override
        public void replaceText(String searchText, String replaceText) {
        }

        @Override
        public String getFilename() {
            return "report.docx";
        }

        @Override
        public Reader getText() {
            return Reader.nullReader();
        }

        @Override
        public Reader getIndex() {
            return Reader.nullReader();
        }
    }
}
