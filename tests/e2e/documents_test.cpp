// The open document and text extraction through the real plug-in: loading by
// kind, reading and writing XML fields, the save paths and their messages,
// text and keywords of files, and what a failing call leaves in the log.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class Documents : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
    folder = testFolder(run, "documents");
    // The name joins the process id and the test name, so files saved under it in the shared /tmp
    // folder cannot collide when several processes run this suite at once or when two tests save
    // there.
    unique = "e2e_doc_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    // Closes whatever document a test left open, even after a failed expectation, before the
    // session shuts down.
    run.text("QuilletDocCancel");
    run.session().shutdown();
  }

  // Writes the bytes into this test's own folder and returns the full path, which the tests pass
  // on through quoted().
  std::string fileWith(const std::string &name, const std::string &bytes) { return e2e::fileWith(folder, name, bytes); }
  // The tests expect this to be empty after each successful call, so it shows the reason of the
  // most recent failure only.
  std::string lastError() { return e2e::lastError(run); }

  PluginRun run{quilletPlugin()};
  std::string folder;
  std::string unique;
};

TEST_F(Documents, XmlFieldsAreReadWrittenAndSaved) {
  const std::string path = fileWith(unique + ".xml", "<?xml version=\"1.0\"?><a><b>x</b><c>1</c><c>2</c></a>");
  EXPECT_EQ(run.text("QuilletDocLoad(" + quoted(path) + ")"), "1");
  EXPECT_EQ(run.text("QuilletDocListFields"), "");
  EXPECT_EQ(lastError(), "");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"/a/b\")"), "x");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"/a/c\")"), "1\r2");
  // A malformed XPath fails the call, and its parser's message becomes the last error.
  EXPECT_EQ(run.text("QuilletDocReadValue(\"/a/[\")"), "ERROR");
  EXPECT_EQ(lastError(), "Error evaluating XPath Expression: /a/[: A location step was expected following the '/' or "
                         "'//' token.");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"/a/z\"; \"v\")"), "ERROR");
  EXPECT_EQ(lastError(), "Could not write to non-existent XML node: /a/z");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"/a/b\"; \"y\")"), "1");
  // The number 12.50 is stored as 12.5, and Date(7; 6; 2009) as 2009-07-06, as the saved file
  // below shows.
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"/a/c[1]\"; 12.50)"), "1");
  EXPECT_EQ(run.text("QuilletDocWriteValue(\"/a/c[2]\"; Date(7; 6; 2009))"), "1");
  EXPECT_EQ(run.text("QuilletDocSubstitute(\"x\"; \"y\")"), "ERROR");
  EXPECT_EQ(lastError(), "Replacing text is not supported for the file " + unique + ".xml");
  // An empty name saves under the loaded file's own name in /tmp and returns a file: address.
  const std::string saved = run.text("QuilletDocSaveFile(\"\")");
  EXPECT_EQ(saved, "file:/tmp/" + unique + ".xml");
  EXPECT_EQ(readFile("/tmp/" + unique + ".xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>y</b><c>12.5</c><c>2009-07-06</c></a>");
  std::filesystem::remove("/tmp/" + unique + ".xml");
  // A save leaves the document open and changed.
  EXPECT_EQ(run.text("QuilletDocReadValue(\"/a/b\")"), "y");
  // The file on disk still holds x, 1 and 2 after the writes and the save.
  EXPECT_EQ(run.text("QuilletFileAsText(" + quoted(path) + ")"), "<a><b>x</b><c>1</c><c>2</c></a>")
      << "extraction reads the file, not the open document";
}

TEST_F(Documents, TheThreeSavePathFormsAndTheirMessages) {
  fileWith(unique + ".xml", "<a><b>x</b></a>");
  ASSERT_EQ(run.text("QuilletDocLoad(" + quoted(folder + unique + ".xml") + ")"), "1");
  std::filesystem::create_directories(folder + "out");
  // An existing folder as the target keeps the loaded file's name inside it.
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(folder + "out") + ")"), "file:" + folder + "out/" + unique + ".xml");
  EXPECT_EQ(readFile(folder + "out/" + unique + ".xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>x</b></a>");
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(unique + "-bare.xml") + ")"), "file:/tmp/" + unique + "-bare.xml");
  EXPECT_TRUE(std::filesystem::remove("/tmp/" + unique + "-bare.xml")) << "a bare name goes to the temporary folder";
  // Missing parent folders are created; a parent that is a plain file fails instead.
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(folder + "new/deeper/x.xml") + ")"),
            "file:" + folder + "new/deeper/x.xml");
  fileWith("plain", "a file, not a folder");
  EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(folder + "plain/x.xml") + ")"), "ERROR");
  EXPECT_EQ(lastError(), "Could not create parent directory for file '" + folder + "plain/x.xml'");
  // Inside the calculation the doubled backslash is one backslash, so the name counts as a path
  // and is refused.
  EXPECT_EQ(run.text("QuilletDocSaveContainer(\"a\\\\b.xml\")"), "ERROR");
  EXPECT_EQ(lastError(), "QuilletDocSaveContainer cannot work with full paths; you must either provide a flename "
                         "without slashes, or an empty value");
  // The container holds the saved XML in its FILE stream, and its text is the name given.
  fmhost::Evaluation container = run.session().evaluate("QuilletDocSaveContainer(\"copy.xml\"; \"flatten=true\")");
  ASSERT_EQ(container.error, 0);
  const auto *bytes = container.value.container().find(fmhost::QuadChar::fromString("FILE"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->bytes.begin(), bytes->bytes.end()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>x</b></a>");
  EXPECT_EQ(container.value.asText().toUtf8(), "copy.xml");
}

TEST_F(Documents, ContainersAreWrittenAsBase64WithALineBreakAfterEveryFullLine) {
  ASSERT_EQ(run.text("QuilletDocLoad(" + quoted(fileWith(unique + ".xml", "<a><b>x</b></a>")) + ")"), "1");
  const std::string full = std::string(76, 'A');
  // 57 bytes encode to exactly 76 characters, one full line, so a line break follows it; 58 bytes
  // add one byte, which becomes AA== on a new line with no break after that partial line.
  for (const auto &[size, expected] : {std::pair<size_t, std::string>{57, full + "\r\n"},
                                       std::pair<size_t, std::string>{58, full + "\r\nAA=="}}) {
    const std::string data = fileWith("zeros" + std::to_string(size) + ".bin", std::string(size, '\0'));
    EXPECT_EQ(run.text("QuilletDocWriteValue(\"/a/b\"; Container(" + quoted(data) + "))"), "1");
    EXPECT_EQ(run.text("QuilletDocSaveFile(" + quoted(folder + "b64.xml") + ")"), "file:" + folder + "b64.xml");
    // In the saved XML the carriage return of each break is written as &#13; and the line feed
    // stays as it is.
    EXPECT_EQ(readFile(folder + "b64.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>" +
                                                (size == 57 ? full + "&#13;\n" : full + "&#13;\nAA==") + "</b></a>")
        << size;
  }
}

TEST_F(Documents, TheKindComesFromTheNameAndAFailedLoadLeavesNothingOpen) {
  ASSERT_EQ(run.text("QuilletDocLoad(" + quoted(fileWith("a.xml", "<a/>")) + ")"), "1");
  // The empty-argument check fails before anything closes, so the earlier document stays loaded.
  EXPECT_EQ(run.text("QuilletDocLoad(\"\")"), "ERROR");
  EXPECT_EQ(lastError(), "containerOrUrl must not be empty");
  EXPECT_EQ(run.text("QuilletDocListFields"), "") << "the empty-argument check changes nothing";
  // A load that fails on a missing file leaves no document open, so the next call needs a new
  // load.
  EXPECT_EQ(run.text("QuilletDocLoad(" + quoted(folder + "missing.xml") + ")"), "ERROR");
  EXPECT_EQ(lastError(), "No such file: " + folder + "missing.xml (No such file or directory)");
  EXPECT_EQ(run.text("QuilletDocListFields"), "ERROR");
  EXPECT_EQ(lastError(), "You must load a document using the QuilletDocLoad function first");
  // An old-format .xls is read-only; a workbook under that name is a spreadsheet.
  const std::string xls = readFile(std::string(FIXTURES_DIR) + "/legacy/prices.xls");
  // The upper-case ending still counts, and the load goes through a container rather than a path.
  EXPECT_EQ(run.text("QuilletDocLoad(Container(" + quoted(fileWith("Old.XLS", xls)) + "))"), "1");
  EXPECT_EQ(run.text("QuilletDocListFields"), "ERROR");
  EXPECT_EQ(lastError(), "You cannot get a list of fields for this document type. Note that for Microsoft Office "
                         "documents, this feature is only supported in the newer XML format in Microsoft Office "
                         "2007 and later.");
  // A ZIP with a workbook entry under an .xls name loads as a spreadsheet, and listing its fields
  // gives an empty result.
  const std::string workbook = fileWith("old.xls", testing_support::makeZip({{"xl/workbook.xml", "<workbook/>"}}));
  EXPECT_EQ(run.text("QuilletDocLoad(" + quoted(workbook) + ")"), "1");
  EXPECT_EQ(run.text("QuilletDocListFields"), "") << "a workbook without sheets";
  // Plain text instead of a path or container loads as a document named param.txt.
  EXPECT_EQ(run.text("QuilletDocLoad(\"one¶two\")"), "1");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"x\")"), "ERROR");
  EXPECT_EQ(lastError(), "Reading values is not supported for the file param.txt");
  EXPECT_EQ(run.text("QuilletDocLoad(" + quoted(fileWith("Story.pages", "not really")) + ")"), "1");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"x\")"), "ERROR");
  EXPECT_EQ(lastError(), "Reading values is not supported for the file Story.pages");
  EXPECT_EQ(run.text("QuilletDocCancel"), "1");
  EXPECT_EQ(lastError(), "");
}

// Line endings come back as carriage returns, zero bytes are dropped, an unknown ending gives its
// raw bytes unless onlyKnownTypes is set, RTF content is read as RTF even under a .txt name, and a
// broken archive falls back to its bytes.
TEST_F(Documents, TextOfFiles) {
  struct Case {
    std::string argument;
    std::string options;
    std::string expected;
  } cases[] = {
      {quoted(fileWith("note.txt", "one\ntwo\r\nthree")), "", "one\rtwo\rthree"},
      {quoted(fileWith("data.xyz", "raw bytes")), "", "raw bytes"},
      {quoted(fileWith("zeros.xyz", std::string("ab\0cd", 5))), "", "abcd"},
      {quoted(folder + "data.xyz"), "; \"onlyKnownTypes=TRUE\"", ""},
      {quoted(fileWith("page.html", "<p>Fish</p>\n<p>chips</p>")), "", "Fishchips"},
      {quoted(fileWith("rtf.txt", "{\\rtf1\\ansi Hello\\par World}")), "", "Hello\rWorld"},
      {"\"line one¶line two\"", "", "line one\rline two"},
      {quoted(fileWith("broken.pptx", "not a zip")), "", "not a zip"},
      {"Container(" + quoted(fileWith("empty.txt", "")) + ")", "", ""},
      {"\"\"", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run.text("QuilletFileAsText(" + c.argument + c.options + ")"), c.expected) << c.argument;
    EXPECT_EQ(lastError(), "") << c.argument;
  }
  EXPECT_EQ(run.text("QuilletFileAsText(" + quoted(folder + "absent.txt") + ")"), "ERROR");
  EXPECT_TRUE(lastError().starts_with("No such file: ")) << lastError();
}

TEST_F(Documents, LegacyOfficeFilesMadeByLibreOffice) {
  const std::string doc = run.text("QuilletFileAsText(" + quoted(std::string(FIXTURES_DIR) + "/legacy/letter.doc") + ")");
  EXPECT_TRUE(doc.starts_with("Quarterly Letter\rDear reader, the harbour opens at dawn.")) << doc;
  EXPECT_NE(doc.find("North"), std::string::npos) << doc;
  EXPECT_NE(doc.find("Café crème costs 3 euros."), std::string::npos) << doc;
  EXPECT_EQ(doc.find('\x07'), std::string::npos) << "cell marks are removed";
  const std::string rtf = run.text("QuilletFileAsText(" + quoted(std::string(FIXTURES_DIR) + "/legacy/letter.rtf") + ")");
  EXPECT_NE(rtf.find("Dear reader, the harbour opens at dawn."), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("North\r"), std::string::npos) << "each cell is a paragraph: " << rtf;
  const std::string xls = run.text("QuilletFileAsText(" + quoted(std::string(FIXTURES_DIR) + "/legacy/prices.xls") + ")");
  // Cells of a row are joined by tabs and each row ends with a carriage return.
  EXPECT_EQ(xls, "Item\tPrice\rTea\rCoffee\r");
}

TEST_F(Documents, DamagedLegacyFilesGiveTextOrAClearError) {
  const std::string doc = readFile(std::string(FIXTURES_DIR) + "/legacy/letter.doc");
  const std::string xls = readFile(std::string(FIXTURES_DIR) + "/legacy/prices.xls");
  std::string flipped = doc;
  // Each chosen byte is changed by XOR with 0x5A, so the fixture must be longer than 4097 bytes.
  for (size_t at : {size_t{600}, size_t{1100}, size_t{2050}, size_t{4097}}) {
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
  }
  const std::string damaged[] = {fileWith("cut.doc", doc.substr(0, doc.size() / 2)),
                                 fileWith("flipped.doc", flipped),
                                 fileWith("cut.xls", xls.substr(0, 1000)),
                                 fileWith("evil.pptx", testing_support::makeZip({{"../../escaped", "x"}}))};
  for (const std::string &path : damaged) {
    const std::string text = run.text("QuilletFileAsText(" + quoted(path) + ")");
    // A damaged file may give some text or ERROR; an ERROR must carry a reason.
    if (text == "ERROR") {
      EXPECT_FALSE(lastError().empty()) << path;
    }
  }
  // The archive is read again so that the exact message for an entry pointing outside its folder
  // can be checked, and nothing may appear at /escaped.
  EXPECT_EQ(run.text("QuilletFileAsText(" + quoted(folder + "evil.pptx") + ")"), "ERROR");
  EXPECT_EQ(lastError(), "The archive evil.pptx has an entry that would be unpacked outside its folder: ../../escaped");
  EXPECT_FALSE(std::filesystem::exists("/escaped"));
  // After all these failures the plug-in still answers an ordinary call.
  EXPECT_EQ(run.text("QuilletVersion"), "1.31") << "the plug-in still answers";
}

// Files that are not what their names say fail at the load naming the file and
// what is wrong, and never give undecoded bytes as text.
TEST_F(Documents, FilesThatAreNotWhatTheirNamesSayFailClearly) {
  const std::string doc = readFile(std::string(FIXTURES_DIR) + "/legacy/letter.doc");
  const std::string book = fileWith("book.docx", testing_support::makeZip(
      {{"[Content_Types].xml", "<Types><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                               "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
       {"xl/workbook.xml", "<workbook/>"}}));
  // A folder whose name ends like a document must fail with a message of its own, not a read
  // error.
  std::filesystem::create_directories(folder + "dir.docx");
  const struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {book, "The file book.docx is an Excel workbook, not a Word document as its name says. Give it the ending "
             ".xlsx and try again."},
      {folder + "dir.docx", "dir.docx is a folder, not a document file. Give the path of the file itself."},
      {fileWith("cut.doc", doc.substr(0, 3000)),
       "The file cut.doc cannot be read as a Word 97-2003 document: it is damaged, incomplete or not what its name "
       "says. Open it in its application and save it again."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run.text("QuilletDocLoad(" + quoted(c.path) + ")"), "ERROR") << c.path;
    EXPECT_TRUE(lastError().starts_with(c.error)) << lastError();
    // No message may carry a Java class name, only the user-facing reason.
    EXPECT_EQ(lastError().find("java."), std::string::npos) << lastError();
  }
  // A workbook that cannot be unpacked gives its reason, not its bytes.
  const std::string cut = fileWith("cut.xlsx", readFile(book).substr(0, 60));
  EXPECT_EQ(run.text("QuilletFileAsText(" + quoted(cut) + ")"), "ERROR");
  EXPECT_TRUE(lastError().starts_with("The archive cut.xlsx is damaged or incomplete")) << lastError();
}

TEST_F(Documents, AnAddressThatCannotBeReadIsNamed) {
  // The message names the unreadable address and asks the user to check that it can be reached.
  EXPECT_EQ(run.text("QuilletFileAsText(\"http://127.0.0.1:1/notes.txt\")"), "ERROR");
  EXPECT_TRUE(lastError().starts_with("Could not read http://127.0.0.1:1/notes.txt. Check that the file or address "
                                      "can be reached and try again.")) << lastError();
}

// Words repeated in another case are kept once in their first form, short and common words are
// left out, and the letter é splits a word.
TEST_F(Documents, KeywordsOfText) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"The Quick brown fox, the quick dog.", "Quick\rbrown\rfox\rdog\r"},
      {"café au lait", "caf\rau\rlait\r"},
      {"WITH x and a zebra", "zebra\r"},
      {std::string(8190, ' ') + "boundary word", "boundary\rword\r"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run.text("QuilletFileAsKeywords(" + quoted(fileWith("k.txt", c.text)) + ")"), c.expected) << c.text;
  }
  // A single word of 20000 characters is given back whole, not cut short.
  const std::string longWord(20000, 'w');
  EXPECT_EQ(run.text("QuilletFileAsKeywords(" + quoted(fileWith("long.txt", "before " + longWord + " after")) + ")"),
            "before\r" + longWord + "\rafter\r");
  EXPECT_EQ(run.text("QuilletFileAsKeywords(\"\")"), "");
}

TEST_F(Documents, AFailingCallLogsNoPasswordAndNoWholeArgument) {
  const std::string longText(500, 'q');
  // The password value must be masked as *** in the log while the call still fails.
  EXPECT_EQ(run.text("QuilletDocLoad(" + quoted(folder + "missing.pdf") + "; \"password=hunter2\")"), "ERROR");
  EXPECT_EQ(run.text("QuilletDocReadValue(" + quoted(longText) + ")"), "ERROR");
  const std::string log = readFile(run.env().profileLogFolder() + "TwPlugins_FMPro.log");
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
  EXPECT_NE(log.find("password=***"), std::string::npos) << log;
  EXPECT_EQ(log.find(longText), std::string::npos);
  // A long argument is logged as its first 64 characters followed by its total length, never in
  // full.
  EXPECT_NE(log.find(std::string(64, 'q') + "... (500 characters)"), std::string::npos);
}

} // namespace
