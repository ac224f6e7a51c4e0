package com.kivro.quillet;

import static com.kivro.quillet.DocumentFixtures.input;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.FeedbackException;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.quillet.kinds.DocumentKind;
import com.kivro.quillet.extract.Extraction;
import com.kivro.quillet.xml.XmlModel;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.FilterInputStream;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/** Choosing the kind, the XML kind's fields, and what the text-only kinds refuse. */
class DocumentKindsTest {
    /** A stream that cannot go back, as a file's or a download's. */
    private static InputStream oneWay(byte[] bytes) {
        return new FilterInputStream(new ByteArrayInputStream(bytes)) {
            @Override
            public boolean markSupported() {
                return false;
            }
        };
    }

    @Test
    void theKindComesFromTheContentTypeThenTheLowerCasedName() throws Exception {
        Object[][] cases = {
            {"Form.PDF", null, DocumentKind.PDF},
            {"x.bin", "application/pdf", DocumentKind.PDF},
            {"x.docx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", DocumentKind.SPREADSHEET},
            {"Report.DOCX", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", DocumentKind.WORD},
            {"a.xlsx", null, DocumentKind.SPREADSHEET}, {"a.XLSM", null, DocumentKind.SPREADSHEET},
            {"a.xml", null, DocumentKind.XML}, {"a.xsd", "text/xml", DocumentKind.XML},
            {"a.ppt", null, DocumentKind.POWERPOINT}, {"a.pptx", null, DocumentKind.POWERPOINT_X},
            {"a.pages", null, DocumentKind.PAGES}, {"a.key", null, DocumentKind.KEYNOTE},
            {"param.txt", "text/plain", DocumentKind.PLAIN_TEXT}, {"a.doc", null, DocumentKind.LEGACY_WORD},
            {null, null, DocumentKind.UNKNOWN},
            {"x.bin", "text/html", DocumentKind.HTML}, {"x.bin", "text/csv", DocumentKind.PLAIN_TEXT}, {"a.pages.zip", null, DocumentKind.PAGES_ARCHIVE},
        };
        for (Object[] c : cases) {
            ModelFactory.Choice choice = ModelFactory.choose(input((String) c[0], new byte[0], (String) c[1]), false,
                    ModelFactory.Purpose.LOAD);
            assertEquals(c[2], choice.kind(), c[0] + " / " + c[1]);
            assertEquals(false, choice.readUnknown(), "the caller's rule stands for " + c[0]);
        }
    }

    @Test
    void anXlsIsSniffedAndItsStreamStillReadsFromTheStart() throws Exception {
        byte[] workbook = DocumentFixtures.zip(Map.of("xl/workbook.xml", "<workbook/>"));
        byte[] old = DocumentFixtures.xls();
        byte[] longName = DocumentFixtures.zip(Map.of("n".repeat(5000), "x"));
        Object[][] cases = {{workbook, DocumentKind.SPREADSHEET}, {old, DocumentKind.LEGACY_EXCEL}, {new byte[0], DocumentKind.LEGACY_EXCEL},
            {longName, DocumentKind.LEGACY_EXCEL}};
        for (Object[] c : cases) {
            byte[] bytes = (byte[]) c[0];
            for (boolean markable : new boolean[] {true, false}) {
                InputStream stream = markable ? new ByteArrayInputStream(bytes) : oneWay(bytes);
                InputStreamInfo info = new InputStreamInfo(stream, "Old.XLS", bytes.length, null);
                ModelFactory.Choice choice = ModelFactory.choose(info, false, ModelFactory.Purpose.LOAD);
                assertEquals(c[1], choice.kind());
                assertEquals(choice.kind() == DocumentKind.LEGACY_EXCEL, choice.readUnknown(), "an old .xls is read as text");
                assertEquals("Old.XLS", choice.input().getName());
                assertEquals(bytes.length, choice.input().getLength());
                assertArrayEquals(bytes, choice.input().getStream().readAllBytes(), "the sniffed bytes are read again");
            }
        }
    }

    @Test
    void aDocxThatIsNoPackageFailsClearly() {
        FeedbackException e = assertThrows(FeedbackException.class,
                () -> ModelFactory.modelForInput(input("a.docx", new byte[] {1}, null), new Properties(), true));
        assertEquals("The file a.docx is not a Word document: it is not a ZIP package", e.getMessage());
    }

    private static XmlModel xml(String text) throws Exception {
        return (XmlModel) ModelFactory.modelForInput(input("data.xml", text.getBytes(StandardCharsets.UTF_8), null),
                new Properties(), true);
    }

    @Test
    void xmlFieldsAreXPathExpressions() throws Exception {
        try (XmlModel doc = xml("<?xml version=\"1.0\"?><a id=\"7\"><b>x</b>\n<c>1</c><c><d>2</d><d>3</d></c>"
                + "<!--note--><e/></a>")) {
            assertEquals(List.of(), doc.getFieldList());
            Object[][] reads = {
                {"/a/b", "x"}, {"/a/b/text()", "x"}, {"/a/@id", "7"}, {"/a/c", List.of("1", "2\n3")}, {"/a/comment()", "note"},
                {"/a/node()", List.of("x", "1", "2\n3", "note", "")}, {"/a/e", null}, {"/a/missing", null},
            };
            for (Object[] r : reads) {
                assertEquals(r[1], doc.readValue((String) r[0]), (String) r[0]);
            }
            doc.writeValue("/a/b", "y");
            doc.writeValue("/a/@id", new java.math.BigDecimal("8"));
            doc.writeValue("/a/e", "filled");
            assertEquals("y", doc.readValue("/a/b"));
            ByteArrayOutputStream saved = new ByteArrayOutputStream();
            doc.writeToOutput(saved);
            String text = saved.toString(StandardCharsets.UTF_8);
            assertTrue(text.contains("<a id=\"8\"><b>y</b>") && text.contains("<e>filled</e>"), text);
            assertEquals(text.substring(text.indexOf("<a")), Extraction.readAll(doc.getText()));
            assertEquals("123filled\n", Extraction.readAll(doc.getIndex()));
            assertMessage("Error evaluating XPath Expression: /a/[", () -> doc.readValue("/a/["));
            assertMessage("Error evaluating XPath Expression: count(/a", () -> doc.writeValue("count(/a", "1"));
            assertMessage("Could not write to non-existent XML node: /a/z", () -> doc.writeValue("/a/z", "1"));
            assertMessage("Replacing text is not supported for the file data.xml", () -> doc.replaceText("x", "y"));
            assertEquals("data.xml", doc.getFilename());
        }
    }

    @Test
    void xmlWithAnExternalEntityNeverReadsTheFile() throws Exception {
        java.nio.file.Path secret = java.nio.file.Files.createTempFile("quillet-secret", ".txt");
        java.nio.file.Files.writeString(secret, "TOPSECRET");
        try {
            String hostile = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY s SYSTEM \"" + secret.toUri()
                    + "\">]><a><b>&s;</b></a>";
            try (XmlModel doc = xml(hostile)) {
                assertEquals(null, doc.readValue("/a/b"));
                assertTrue(!Extraction.readAll(doc.getText()).contains("TOPSECRET"));
            }
            String laughs = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"ha\">"
                    + java.util.stream.IntStream.range(1, 10).mapToObj(i -> "<!ENTITY l" + i + " \""
                            + ("&l" + (i - 1) + ";").repeat(10) + "\">").reduce("", String::concat)
                    + "]><l>&l9;</l>";
            Exception e = assertThrows(Exception.class, () -> xml(laughs));
            assertTrue(e.getMessage().contains("entit"), e.getMessage());
        } finally {
            java.nio.file.Files.delete(secret);
        }
    }

    @Test
    void textOnlyKindsRefuseEverythingButTextNamingTheFile() throws Exception {
        String note = ". Note that for Microsoft Office documents, this feature is only supported in the newer XML"
                + " format in Microsoft Office 2007 and later.";
        Map<String, byte[]> files = new java.util.LinkedHashMap<>();
        files.put("param.txt", new byte[] {'x'});
        files.put("Old.XLS", DocumentFixtures.xls());
        files.put("a.pages", new byte[] {'x'});
        files.put("a.key", new byte[] {'x'});
        files.put("a.ppt", DocumentFixtures.ppt("Hi"));
        files.put("b.pptx", DocumentFixtures.pptx());
        for (Map.Entry<String, byte[]> file : files.entrySet()) {
            String name = file.getKey();
            String suffix = name.equals("Old.XLS") ? note : "";
            try (QuilletModel doc = ModelFactory.modelForInput(input(name, file.getValue(), null), new Properties(),
                    true)) {
                assertMessage("You cannot get a list of fields for this document type" + suffix, doc::getFieldList);
                assertMessage("Reading values is not supported for the file " + name, () -> doc.readValue("a"));
                assertMessage("Writing values is not supported for the file " + name, () -> doc.writeValue("a", "b"));
                assertMessage("Writing to output file is not supported for the file " + name + suffix,
                        () -> doc.writeToOutput(new ByteArrayOutputStream()));
                assertMessage("Replacing text is not supported for the file " + name + suffix,
                        () -> doc.replaceText("a", "b"));
            }
        }
    }

    @Test
    void base64HasALineBreakAfterEveryFullLineOnly() {
        assertEquals("", PlainValues.base64(new byte[0]));
        String full = PlainValues.base64(new byte[57]);
        assertEquals("A".repeat(76) + "\r\n", full);
        assertEquals("A".repeat(76) + "\r\nAA==", PlainValues.base64(new byte[58]));
        assertEquals("A".repeat(76) + "\r\n" + "A".repeat(76) + "\r\n", PlainValues.base64(new byte[114]));
    }

    static void assertMessage(String expected, Executable call) {
        FeedbackException e = assertThrows(FeedbackException.class, call);
        assertEquals(expected, e.getMessage());
    }
}
