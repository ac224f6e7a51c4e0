package com.kivro.quillet.word;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.testing.LogCapture;
import java.io.ByteArrayInputStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The text of a document opened only for its text (read from the part files as they stream by)
 * against the text of the loaded document (its trees walked): the same characters and the same
 * log lines, on the standard template and on markup each walk treats specially.
 */
class StreamedPlainTextTest {
    private static final String BOUND = "<w:dataBinding w:xpath=\"/order/city\" w:storeItemID=\""
            + WordFixture.ORDER_ID + "\"/>";
    private static final String MISSING_DATA = "<w:dataBinding w:xpath=\"/x\" w:storeItemID=\"{00000000-0000}\"/>";
    private static final String BAD_XPATH = "<w:dataBinding w:xpath=\"/order/[\" w:storeItemID=\""
            + WordFixture.ORDER_ID + "\"/>";

    static Stream<Arguments> documents() {
        return Stream.of(
                Arguments.of("the standard template", new WordFixture()),
                Arguments.of("fields, simple and complex", body("<w:p><w:fldSimple w:instr=\"DATE\"><w:r><w:t>1 May"
                        + "</w:t></w:r></w:fldSimple><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>"
                        + " PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7"
                        + "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>")),
                Arguments.of("tabs, breaks, symbols good and bad", body("<w:p><w:r><w:t>a</w:t><w:tab/><w:br/>"
                        + "<w:cr/><w:t>b</w:t><w:sym w:char=\" 03a9 \"/><w:sym w:char=\"ZZ\"/><w:sym/>"
                        + "<w:sym w:char=\"1F600\"/><w:noBreakHyphen/><w:tab><w:t>inside a tab</w:t></w:tab></w:r></w:p>")),
                Arguments.of("revisions and hyperlinks", body("<w:p><w:ins w:id=\"1\"><w:r><w:t>added</w:t></w:r></w:ins>"
                        + "<w:del w:id=\"2\"><w:r><w:delText>removed</w:delText></w:r></w:del><w:r><w:t>kept</w:t>"
                        + "</w:r><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>"
                        + "<w:ins><w:p><w:r><w:t>x</w:t></w:r></w:p></w:ins><w:ins><w:p/></w:ins>")),
                Arguments.of("tables with cell and row controls", body("<w:tbl><w:tblPr/><w:tr><w:tc><w:p><w:r>"
                        + "<w:t>c1</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc>"
                        + "</w:tr></w:tbl></w:tc><w:sdt><w:sdtPr>" + BOUND + "</w:sdtPr><w:sdtContent><w:tc><w:p><w:r>"
                        + "<w:t>cell</w:t></w:r></w:p></w:tc></w:sdtContent></w:sdt></w:tr><w:sdt><w:sdtPr/>"
                        + "<w:sdtContent><w:tr><w:tc><w:p><w:r><w:t>row</w:t></w:r></w:p></w:tc></w:tr></w:sdtContent>"
                        + "</w:sdt><w:sdt><w:sdtPr>" + BOUND + "</w:sdtPr><w:sdtContent><w:tr><w:tc><w:p/></w:tc>"
                        + "</w:tr></w:sdtContent></w:sdt></w:tbl>")),
                Arguments.of("controls: nested, unresolved, properties last, no content, two contents",
                        body("<w:sdt><w:sdtContent><w:p><w:r><w:t>before its properties</w:t></w:r></w:p>"
                        + "</w:sdtContent><w:sdtPr>" + BOUND + "</w:sdtPr></w:sdt>"
                        + "<w:sdt><w:sdtContent><w:p><w:r><w:t>properties last, no binding</w:t></w:r></w:p>"
                        + "</w:sdtContent><w:sdtPr><w:tag w:val=\"T\"/></w:sdtPr></w:sdt>"
                        + "<w:p><w:sdt><w:sdtPr>" + BOUND + "</w:sdtPr></w:sdt><w:sdt><w:sdtPr>" + MISSING_DATA
                        + "</w:sdtPr><w:sdtContent><w:r><w:t>missing data</w:t></w:r></w:sdtContent></w:sdt>"
                        + "<w:sdt><w:sdtPr>" + BAD_XPATH + "</w:sdtPr><w:sdtContent><w:r><w:t>bad path</w:t></w:r>"
                        + "</w:sdtContent></w:sdt></w:p>"
                        + "<w:sdt><w:sdtPr><w:tag w:val=\"outer\"/></w:sdtPr><w:sdtContent><w:p><w:sdt><w:sdtPr>"
                        + "<w:dataBinding/>" + BOUND + "</w:sdtPr><w:sdtContent><w:r><w:t>inner</w:t></w:r>"
                        + "</w:sdtContent></w:sdt><w:sdt><w:sdtPr>" + BOUND + "</w:sdtPr><w:sdtContent>"
                        + "<w:r><w:t>bound</w:t></w:r></w:sdtContent></w:sdt></w:p></w:sdtContent>"
                        + "<w:sdtContent><w:p><w:r><w:t>second content</w:t></w:r></w:p></w:sdtContent>"
                        + "<w:sdtEndPr/><w:p><w:r><w:t>stray</w:t></w:r></w:p></w:sdt>")),
                Arguments.of("non-Latin text, references, sections and comments", body("<w:p><w:r>"
                        + "<w:t xml:space=\"preserve\"> Ελληνικά 日本語 العربية &#x1F600; &amp;&lt;&gt; </w:t>"
                        + "<w:t><![CDATA[<raw> & ]]>one<!-- not text --><?pi not text?>two</w:t>"
                        + "<w:t>outer<w:b>nested</w:b><x:y xmlns:x=\"urn:x\">foreign</x:y>\r\nend</w:t></w:r>"
                        + "free text in a paragraph</w:p>")),
                Arguments.of("namespaces: other prefixes, default, foreign markup", new WordFixture()
                        .part("word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                + "<doc:document xmlns:doc=\"" + WordFixture.W_NS + "\" xmlns:w=\"urn:not-word\">"
                                + "<doc:body><doc:p><doc:r><doc:t>prefixed</doc:t></doc:r><w:r><w:t>not word</w:t>"
                                + "</w:r></doc:p><p xmlns=\"" + WordFixture.W_NS + "\"><r><t>default</t></r></p>"
                                + "<mc:AlternateContent xmlns:mc=\"urn:mc\"><doc:p><doc:r><doc:t>hidden</doc:t>"
                                + "</doc:r></doc:p></mc:AlternateContent><doc:p><doc:r><doc:t>after</doc:t></doc:r>"
                                + "</doc:p></doc:body><doc:body><doc:p/></doc:body><doc:sectPr/></doc:document>")
                        .part("word/header1.xml", "<notHeader>"
                                + "<w:p xmlns:w=\"" + WordFixture.W_NS + "\"/></notHeader>")),
                Arguments.of("a prefix bound again inside", header("<w:p><w:r><w:t>kept</w:t></w:r>"
                        + "<w:r xmlns:w=\"urn:other\"><w:t>other</w:t></w:r><q:r xmlns:q=\"" + WordFixture.W_NS
                        + "\"><q:t>q</q:t></q:r></w:p><w:p xmlns=\"urn:default\"><w:r><w:t>still word</w:t></w:r></w:p>")),
                Arguments.of("an unbound prefix where nothing is read", header("<w:p><w:pPr><x:y/></w:pPr></w:p>")),
                Arguments.of("an unbound attribute prefix", header("<w:p x:a=\"1\"><w:r><w:t>a</w:t></w:r></w:p>")),
                Arguments.of("one attribute twice by two prefixes", header("<w:p xmlns:v=\"" + WordFixture.W_NS
                        + "\" w:a=\"1\" v:a=\"2\"/>")),
                Arguments.of("a prefix bound to nothing", header("<w:p xmlns:v=\"\"/>")),
                Arguments.of("a name with two colons", header("<w:p><w:r:x/></w:p>")),
                Arguments.of("the xml prefix and attributes in no namespace", header("<w:p xml:lang=\"de\" char=\"41\">"
                        + "<w:r><w:sym char=\"41\" w:char=\"42\"/><w:t xml:space=\"preserve\"> x </w:t></w:r></w:p>")),
                Arguments.of("a part that does not parse, and an empty body", new WordFixture()
                        .part("word/header1.xml", "<w:hdr xmlns:w=\"" + WordFixture.W_NS + "\"><w:p><w:r><w:t>"
                                + "cut off</w:t></w:r></w:p><undeclared:x/></w:hdr>")
                        .part("word/document.xml", "<w:document xmlns:w=\"" + WordFixture.W_NS + "\"/>")));
    }

    /** A header with this content, the main namespace bound to "w" on its root. */
    private static WordFixture header(String content) {
        return new WordFixture().part("word/header1.xml", WordFixture.headerOrFooter("hdr", content));
    }

    private static WordFixture body(String body) {
        return new WordFixture().body(body);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("documents")
    void givesTheTextAndLogLinesOfTheLoadedDocument(String what, WordFixture fixture) throws Exception {
        byte[] docx = fixture.build();
        Result loaded;
        try (LogCapture log = new LogCapture("com.kivro.quillet.word"); DocModel doc = Packages.open(docx, "t.docx")) {
            loaded = new Result(Packages.text(doc), log.lines());
        }
        Result streamed;
        try (LogCapture log = new LogCapture("com.kivro.quillet.word"); DocModel doc = forText(docx)) {
            streamed = new Result(Packages.text(doc), log.lines());
        }
        assertEquals(loaded.text, streamed.text);
        assertEquals(loaded.logLines, streamed.logLines);
        assertTrue(loaded.text.length() > 0, "the case shows some text");
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedPackages")
    void refusesWhatTheLoadRefusesWithItsMessage(String what, WordFixture fixture) throws Exception {
        byte[] docx = fixture.build();
        Exception loaded = assertThrows(Exception.class, () -> Packages.open(docx, "t.docx"));
        Exception streamed = assertThrows(Exception.class, () -> forText(docx));
        assertEquals(loaded.getClass(), streamed.getClass());
        assertEquals(loaded.getMessage(), streamed.getMessage());
    }

    static Stream<Arguments> refusedPackages() {
        String doctype = "<?xml version=\"1.0\"?><!DOCTYPE w:hdr [<!ENTITY e \"x\">]><w:hdr xmlns:w=\""
                + WordFixture.W_NS + "\"><w:p><w:r><w:t>&e;</w:t></w:r></w:p></w:hdr>";
        return Stream.of(
                Arguments.of("a document type in a header", new WordFixture().part("word/header1.xml", doctype)),
                Arguments.of("custom data that does not parse", new WordFixture().part("customXml/item1.xml", "<a>")),
                Arguments.of("no content types", new WordFixture().part("[Content_Types].xml", "<Types")));
    }

    private static DocModel forText(byte[] docx) throws Exception {
        DocModel model = DocModel.forText();
        model.setInput(new InputStreamInfo(new ByteArrayInputStream(docx), "t.docx", docx.length, null));
        return model;
    }

    /** The text and the log lines in order of their text, since a walk may log in another order. */
    private static final class Result {
        final String text;
        final List<String> logLines;

        Result(String text, List<String> lines) {
            this.text = text;
            this.logLines = new ArrayList<>(lines);
            Collections.sort(this.logLines);
        }
    }
}
