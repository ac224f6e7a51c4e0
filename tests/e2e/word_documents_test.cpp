// Word templates through the real plug-in: load a .docx, write its content
// controls, substitute placeholders, save to a file and into a container,
// reopen and read back; LibreOffice reads what was saved.
#include "../native/fmhost/console_run.h"
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const char *const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Builds one run-level content control tagged with the field name. Its sdtPr carries
// showingPlcHdr, so the control starts out showing its prompt text as placeholder content, as a
// fresh form field does.
std::string runControl(const std::string &tag) {
  return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/><w:showingPlcHdr/></w:sdtPr><w:sdtContent>"
         "<w:r><w:t>Click here to enter text.</w:t></w:r></w:sdtContent></w:sdt>";
}

// A template of `controls` labelled run controls F1..Fn, a «Date» placeholder
// and a block control of two paragraphs, with a styles part nothing changes.
std::vector<std::pair<std::string, std::string>> templateParts(int controls) {
  // Each control sits in its own paragraph after a "Label i: " run. When control 3 holds "Console
  // value 3", LibreOffice shows "Label 3: Console value 3" on one line. The preserve attribute
  // keeps the trailing space after the colon.
  std::string body;
  for (int i = 1; i <= controls; ++i) {
    body += "<w:p><w:r><w:t xml:space=\"preserve\">Label " + std::to_string(i) + ": </w:t></w:r>" +
            runControl("F" + std::to_string(i)) + "</w:p>";
  }
  // The Notes control is block level: its content holds two whole paragraphs rather than runs.
  // Because it follows every F control, the field listing ends with Notes after F1..Fn.
  body += "<w:p><w:r><w:t xml:space=\"preserve\">Date: «Date»</w:t></w:r></w:p>"
          "<w:sdt><w:sdtPr><w:tag w:val=\"Notes\"/></w:sdtPr><w:sdtContent>"
          "<w:p><w:r><w:t>First</w:t></w:r></w:p><w:p><w:r><w:t>Second</w:t></w:r></w:p></w:sdtContent></w:sdt>";
  const std::string word = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Returns the parts in the order makeZip writes them. The content types name the document and
  // styles parts, the root relationship points at the document, and the document's relationship
  // points at styles.xml. That chain lets the styles part be reached and later compared byte for
  // byte.
  return {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/word/document.xml\" ContentType=\"" + word + "document.main+xml\"/>"
       "<Override PartName=\"/word/styles.xml\" ContentType=\"" + word + "styles+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rels + "officeDocument\" Target=\"word/document.xml\"/>"
       "</Relationships>"},
      {"word/_rels/document.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rels + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {"word/document.xml",
       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\"") + kW +
           "\"><w:body>" + body + "<w:sectPr/></w:body></w:document>"},
      {"word/styles.xml",
       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles xmlns:w=\"") + kW +
           "\">  <w:docDefaults/>\n</w:styles>\n"},
  };
}


// Each test gets a new fixture. The member run is built first, then SetUp starts a session on it,
// and TearDown shuts that session down even when the test body failed.
class WordDocuments : public ::testing::Test {
protected:
  void SetUp() override {
    // The ASSERT ends the test before any Quillet call if init(1) does not report the current
    // extension version.
    ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
    // Every path below is built inside this per-test folder, so tests never share files.
    folder = testFolder(run, "word");
  }
  void TearDown() override { run.session().shutdown(); }

  std::string path(const std::string &name) const { return (folder / name).string(); }

  // Each call writes a fresh template.docx with the given number of controls and returns its path.
  // It replaces any template written earlier in the same test.
  std::string writeTemplate(int controls) {
    const std::string file = path("template.docx");
    writeFile(file, testing_support::makeZip(templateParts(controls)));
    return file;
  }

  // Evaluates and expects success; the result as text.
  std::string ok(const std::string &expression) {
    // Stays 0 unless run.text reports a failure code through the pointer.
    FMError error = 0;
    const std::string result = run.text(expression, &error);
    EXPECT_EQ(error, 0) << expression;
    // A failure can come back as the text ERROR rather than as an error code, so both are checked.
    // QuilletLastError is printed alongside to show the reason.
    EXPECT_NE(result, "ERROR") << expression << ": " << run.text("QuilletLastError");
    return result;
  }

  // LibreOffice's plain text of a saved document, with its own profile.
  std::string libreOfficeText(const std::string &docx) {
    const auto out = folder / "lo";
    // LibreOffice writes <stem>.txt into the lo folder. The UserInstallation profile under the
    // test folder keeps each conversion off the user's own profile and apart from other runs. All
    // output is discarded.
    const std::string command = "soffice --headless --norestore \"-env:UserInstallation=file://" +
                                (folder / "lo-profile").string() + "\" --convert-to txt:Text --outdir \"" +
                                out.string() + "\" \"" + docx + "\" >/dev/null 2>&1";
    // A nonzero exit only records a failure; the file is still read, so a missing conversion shows
    // up as a wrong text below as well.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string name = std::filesystem::path(docx).stem().string() + ".txt";
    std::string text = readFile((out / name).string());
    // Carriage returns are dropped so the expected strings can use \n alone, whatever line endings
    // the conversion writes.
    std::string clean;
    for (char c : text) {
      if (c != '\r') clean += c;
    }
    return clean;
  }

  PluginRun run{quilletPlugin()};
  std::filesystem::path folder;
};

TEST_F(WordDocuments, FiftyControlsSavedToAFileAndAContainerReadBack) {
  const std::string tmpl = writeTemplate(50);
  ASSERT_EQ(ok("QuilletDocLoad(Container(" + quoted(tmpl) + "))"), "1");
  std::string fields;
  // The names come back joined by carriage returns with none after the last:
  // "F1\rF2\r…F50\rNotes".
  for (int i = 1; i <= 50; ++i) fields += "F" + std::to_string(i) + "\r";
  EXPECT_EQ(ok("QuilletDocListFields"), fields + "Notes");
  for (int i = 1; i <= 50; ++i) {
    ASSERT_EQ(ok("QuilletDocWriteValue(\"F" + std::to_string(i) + "\"; \"Value " + std::to_string(i) + "\")"), "1");
  }
  const std::string saved = path("filled.docx");
  // A successful save returns a reference that begins with "file:".
  EXPECT_TRUE(ok("QuilletDocSaveFile(" + quoted(saved) + ")").starts_with("file:"));
  ASSERT_TRUE(std::filesystem::exists(saved));

  // The container holds the same document; reopen each and read every value back.
  ASSERT_EQ(ok("QuilletDocLoad(QuilletDocSaveContainer(\"copy.docx\"))"), "1");
  // The container copy is read first, since it is already loaded. The saved file is then loaded
  // and checked with the same expectations.
  for (const std::string &source : {std::string("container"), saved}) {
    if (source != "container") {
      ASSERT_EQ(ok("QuilletDocLoad(Container(" + quoted(source) + "))"), "1");
    }
    for (int i = 1; i <= 50; ++i) {
      EXPECT_EQ(ok("QuilletDocReadValue(\"F" + std::to_string(i) + "\")"), "Value " + std::to_string(i)) << source;
    }
    EXPECT_EQ(ok("QuilletDocReadValue(\"Notes\")"), "First\rSecond") << "a block control's paragraphs reach FileMaker as paragraphs";
  }

  // Compares the raw part bytes of the template with those of the saved file.
  const auto before = unzipFile(tmpl);
  const auto after = unzipFile(saved);
  ASSERT_EQ(after.count("word/styles.xml"), 1u);
  EXPECT_EQ(after.at("word/styles.xml"), before.at("word/styles.xml")) << "an unchanged part keeps its bytes";
  EXPECT_EQ(after.at("_rels/.rels"), before.at("_rels/.rels"));
  // The document part must differ, which shows the writes reached it while the styles and root
  // relationships stayed byte-identical.
  EXPECT_NE(after.at("word/document.xml"), before.at("word/document.xml"));
}

// A save leaves the document open. The second save must include both the substitution and the
// later write, while the first holds only what came before it.
TEST_F(WordDocuments, WriteSubstituteThenSaveTwice) {
  ASSERT_EQ(ok("QuilletDocLoad(Container(" + quoted(writeTemplate(3)) + "))"), "1");
  ok("QuilletDocWriteValue(\"F1\"; \"first\")");
  ok("QuilletDocSubstitute(\"«Date»\"; \"12.03.2026\")");
  ok("QuilletDocSaveFile(" + quoted(path("one.docx")) + ")");
  ok("QuilletDocWriteValue(\"F2\"; \"second\")");
  ok("QuilletDocSaveFile(" + quoted(path("two.docx")) + ")");

  const std::string one = unzipFile(path("one.docx")).at("word/document.xml");
  const std::string two = unzipFile(path("two.docx")).at("word/document.xml");
  EXPECT_NE(one.find("Date: 12.03.2026"), std::string::npos);
  // one.docx was saved before F2 was written, so "second" must not appear in it.
  EXPECT_EQ(one.find("second"), std::string::npos);
  // The exact <w:t> forms are searched for, so the written values must be stored as plain runs
  // inside their controls.
  for (const char *expected : {"<w:t>first</w:t>", "<w:t>second</w:t>", "Date: 12.03.2026"}) {
    EXPECT_NE(two.find(expected), std::string::npos) << expected << " in " << two;
  }
  FMError error = 0;
  // The placeholder was already replaced, so a second substitution finds nothing. The call returns
  // ERROR and QuilletLastError holds the message below.
  EXPECT_EQ(run.text("QuilletDocSubstitute(\"«Date»\"; \"again\")", &error), "ERROR");
  EXPECT_EQ(run.text("QuilletLastError"),
            "No occurrences of '«Date»' were found in the document.  Try using a shorter placeholder string, as "
            "longer strings with spaces and other characters may not be recognizable due to extra metadata.");
}

TEST_F(WordDocuments, AwkwardCharactersSurviveTheRoundTrip) {
  ASSERT_EQ(ok("QuilletDocLoad(Container(" + quoted(writeTemplate(2)) + "))"), "1");
  // A literal tab, a FileMaker paragraph break, markup characters and letters beyond ASCII.
  const std::string value = "tab\there¶line & <b> \"Ünïcødé\" ÆØÅ 日本 😀";
  ok("QuilletDocWriteValue(\"F1\"; " + quoted(value) + ")");
  ok("QuilletDocSubstitute(\"«Date»\"; " + quoted(value) + ")");
  ok("QuilletDocSaveFile(" + quoted(path("awkward.docx")) + ")");
  ASSERT_EQ(ok("QuilletDocLoad(Container(" + quoted(path("awkward.docx")) + "))"), "1");
  // The paragraph break reached the document as a line feed and comes back as FileMaker's own.
  EXPECT_EQ(ok("QuilletDocReadValue(\"F1\")"), "tab\there\rline & <b> \"Ünïcødé\" ÆØÅ 日本 😀");

  // The substitution became text, tab, text, break, text in one run.
  const std::string document = unzipFile(path("awkward.docx")).at("word/document.xml");
  // Only the text up to 日本 is pinned, and the emoji's stored form is left open. The search shows
  // that "Date: " and the first piece share one preserved text element, that & and < are escaped
  // as entities, and that the double quotes stay literal.
  EXPECT_NE(document.find("<w:t xml:space=\"preserve\">Date: tab</w:t><w:tab/><w:t>here</w:t><w:br/>"
                          "<w:t>line &amp; &lt;b&gt; \"Ünïcødé\" ÆØÅ 日本 "),
            std::string::npos)
      << document;
}

TEST_F(WordDocuments, ATemplateFilledThroughTheConsoleOpensInLibreOfficeWithEveryValue) {
  const std::string tmpl = writeTemplate(5);
  const std::string out = path("console.docx");
  // This runs the standalone console instead of the in-process session. Each single-quoted
  // argument is one calculation, evaluated in order within one process, so the loaded document
  // carries over from argument to argument.
  std::string command = std::string("\"") + QUILLET_CONSOLE_PATH + "\" --plugin \"" + quilletPlugin() + "\"" +
                        " 'QuilletDocLoad(Container(" + quoted(tmpl) + "))'";
  for (int i = 1; i <= 5; ++i) {
    command += " 'QuilletDocWriteValue(\"F" + std::to_string(i) + "\"; \"Console value " + std::to_string(i) + "\")'";
  }
  // All console output goes to console.log, which is printed if the run fails or writes no file.
  command += " 'QuilletDocSubstitute(\"«Date»\"; \"14 March 2009\")' 'QuilletDocSaveFile(" + quoted(out) + ")'" +
             " > \"" + path("console.log") + "\" 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(path("console.log"));
  ASSERT_TRUE(std::filesystem::exists(out)) << readFile(path("console.log"));

  // LibreOffice reads the file the console saved, which checks it as a Word document independently
  // of the plug-in.
  const std::string text = libreOfficeText(out);
  for (int i = 1; i <= 5; ++i) {
    // Each value replaced its control's prompt inline, after the label, and ends its line.
    EXPECT_NE(text.find("Label " + std::to_string(i) + ": Console value " + std::to_string(i) + "\n"),
              std::string::npos)
        << text;
  }
  EXPECT_NE(text.find("Date: 14 March 2009\n"), std::string::npos) << text;
  // The block control's two paragraphs arrive as two lines.
  EXPECT_NE(text.find("First\nSecond"), std::string::npos) << text;
}

// The README's example on the sample letter, run through the console as
// written there: every control holds exactly its value, the placeholder flag
// is gone, and LibreOffice shows the letter as FileMaker filled it.
TEST_F(WordDocuments, TheSampleLetterFillsAsTheReadmeSays) {
  // The sample ships in the docs folder, reached relative to FIXTURES_DIR.
  const std::string sample = std::string(FIXTURES_DIR) + "/../../docs/samples/letter.docx";
  const std::string out = path("letter.docx");
  // The order matters: the load comes first, the read of Body follows its write, and the save
  // comes last. Each call prints its result.
  const std::vector<std::string> calls = {
      "QuilletDocLoad(\"" + sample + "\")", "QuilletDocListFields",
      "QuilletDocWriteValue(\"Name\"; \"Smith\")", "QuilletDocWriteValue(\"City\"; \"Zürich\")",
      "QuilletDocWriteValue(\"Body\"; \"Your order has shipped.¶It arrives on Monday.\")",
      "QuilletDocWriteValue(\"Signer\"; \"Ana Müller\")", "QuilletDocSubstitute(\"«Date»\"; \"14 March 2009\")",
      "QuilletDocReadValue(\"Body\")", "QuilletDocSaveFile(\"" + out + "\")"};
  std::string command = std::string("\"") + QUILLET_CONSOLE_PATH + "\" --plugin \"" + quilletPlugin() + "\"";
  for (const std::string &call : calls) command += " '" + call + "'";
  // Stderr is discarded so the log holds only the results.
  command += " > \"" + path("letter.log") + "\" 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(path("letter.log"));
  // The log holds "1" for the load, then the four field names, then "1" for each of the four
  // writes and the substitution. Next come Body's two paragraphs and finally the file reference,
  // with each return printed as a line feed.
  EXPECT_EQ(readFile(path("letter.log")), "1\nName\nCity\nBody\nSigner\n1\n1\n1\n1\n1\n"
                                          "Your order has shipped.\nIt arrives on Monday.\nfile:" + out + "\n");

  // The untouched sample still shows its placeholder prompt and default lines, so every difference
  // in the filled text below comes from the calls. Both texts begin with the UTF-8 byte order mark
  // written by LibreOffice.
  EXPECT_EQ(libreOfficeText(sample), "\xEF\xBB\xBFLetter\nDate: «Date»\nDear Click here to enter text.,\n"
                                     "City: Springfield\nWe write about your order.\nIt is on its way.\n"
                                     "Yours sincerely,\nYour name\n");
  EXPECT_EQ(libreOfficeText(out), "\xEF\xBB\xBFLetter\nDate: 14 March 2009\nDear Smith,\nCity: Zürich\n"
                                  "Your order has shipped.\nIt arrives on Monday.\nYours sincerely,\nAna Müller\n");
  // Our own text of the letter gives the bound value once, where the control stands.
  EXPECT_EQ(run.text("QuilletFileAsText(" + quoted(out) + ")"),
            "\rLetter\rDate: 14 March 2009\rDear Smith,\rCity: Zürich\rYour order has shipped.\r"
            "It arrives on Monday.\rYours sincerely,\rAna Müller");
  const auto saved = unzipFile(out);
  EXPECT_EQ(saved.at("word/document.xml").find("showingPlcHdr"), std::string::npos);
  // The City value also appears in the custom XML part of the saved package.
  EXPECT_NE(saved.at("customXml/item1.xml").find("<city>Zürich</city>"), std::string::npos);
  EXPECT_EQ(saved.at("word/styles.xml"), unzipFile(sample).at("word/styles.xml"));
}

// The console's prompt keeps the plug-in loaded between lines, so a document
// is loaded, filled and saved one step at a time, and Ctrl-D ends cleanly.
TEST_F(WordDocuments, TheConsolePromptLoadsWritesAndSavesStepByStep) {
  const std::string tmpl = writeTemplate(2);
  const std::string out = path("prompt.docx");
  // This local run shadows the fixture member; the fixture's session stays initialised but unused
  // here.
  const fmhost::ConsoleRun run = fmhost::runConsoleAtTerminal(
      quilletPlugin(), {"QuilletDocLoad(Container(" + quoted(tmpl) + "))", "QuilletDocWriteValue(\"F2\"; \"Typed at the prompt\")",
                        "QuilletDocSaveFile(" + quoted(out) + ")"});
  EXPECT_EQ(run.status, 0) << run.out;
  // The exit status and the output are checked separately, so an ERROR printed by any typed line
  // fails the test even when the prompt exits with 0.
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const std::string document = unzipFile(out)["word/document.xml"];
  EXPECT_NE(document.find("Typed at the prompt"), std::string::npos) << run.out;
}

} // namespace
