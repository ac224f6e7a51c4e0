// Server sessions through the real plug-in: sessions calling at once on their
// own threads each keep their own open document and last error, and the end
// of one session closes its document and nothing of the others'.
#include "e2e_support.h"
#include "objects/call_faults.h"
#include "styled_text_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace e2e;
using testing_support::readFile;

namespace {

constexpr int kSessions = 4;
constexpr int kRounds = 12; // writes and reads per session, so the sessions' calls interleave

class ServerSessions : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
    folder = testFolder(run, "sessions");
  }
  void TearDown() override { run.session().shutdown(); }

  PluginRun run{quilletPlugin()};
  std::string folder;
};

// This process's mark in its documents, so other runs' working folders in the
// shared temporary directory are not counted.
std::string marker() { return "session-test-" + std::to_string(getpid()); }

// The working folders in the temporary directory holding a document with our mark.
std::set<std::string> workingFolders() {
  std::set<std::string> found;
  for (const auto &entry : std::filesystem::directory_iterator("/tmp")) {
    const std::string name = entry.path().filename().string();
    const std::filesystem::path part = entry.path() / "word" / "document.xml";
    if (entry.is_directory() && name.rfind("Quillet_", 0) == 0 && std::filesystem::exists(part) &&
        readFile(part.string()).find(marker()) != std::string::npos) {
      found.insert(entry.path().string());
    }
  }
  return found;
}

std::string minimalDocx() {
  return testing_support::makeZip({
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
      {"word/document.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\""
       "http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>" + marker() + "</w:t>"
       "</w:r></w:p><w:sectPr/></w:body></w:document>"},
  });
}

std::string sample(const std::string &name) { return std::string(FIXTURES_DIR) + "/../../docs/samples/" + name; }

// One kind of document a session fills: where it comes from, the name written
// and read, and the part of the saved file that holds the value.
struct Kind {
  const char *ending;
  std::string source;
  const char *field;
  const char *part; // inside the saved ZIP file; empty for a plain file
};

// Four sessions at once, each filling its own Word template, workbook and XML
// file in turn: every read and every saved file is the session's own, each
// session's last error is its own (odd sessions fail one write, even ones do
// not), and so are its comparison styles.
TEST_F(ServerSessions, EachSessionReadsWritesAndSavesOnlyItsOwnDocuments) {
  const std::vector<Kind> kinds = {
      {"docx", sample("letter.docx"), "Name", "word/document.xml"},
      {"xlsx", sample("invoice.xlsx"), "B3", "xl/sharedStrings.xml"},
      {"xml", "", "/a/b", ""},
  };
  std::vector<fmhost::SessionScript> scripts;
  for (int s = 1; s <= kSessions; ++s) {
    const std::string name = "s" + std::to_string(s);
    fmhost::SessionScript script;
    script.place = {static_cast<uintptr_t>(100 + s), 1};
    script.calculations.push_back("QuilletStyleAddedText(RGB(" + std::to_string(s) + "; 0; 0); \"\")");
    for (const Kind &kind : kinds) {
      const std::string source =
          kind.source.empty() ? fileWith(folder, name + ".xml", "<a><b>start</b></a>") : kind.source;
      script.calculations.push_back("QuilletDocLoad(" + e2e::quoted(source) + ")");
      for (int round = 0; round < kRounds; ++round) {
        const std::string value = name + "-" + kind.ending + "-" + std::to_string(round);
        script.calculations.push_back("QuilletDocWriteValue(\"" + std::string(kind.field) + "\"; " +
                                      e2e::quoted(value) + ")");
        script.calculations.push_back("QuilletDocReadValue(\"" + std::string(kind.field) + "\")");
      }
      script.calculations.push_back("QuilletDocSaveFile(" + e2e::quoted(folder + name + "-saved." + kind.ending) +
                                    ")");
    }
    script.calculations.push_back(s % 2 == 1 ? "QuilletDocWriteValue(\"/a/" + name + "\"; \"v\")"
                                             : "QuilletDocWriteValue(\"/a/b\"; \"last\")");
    script.calculations.push_back("QuilletLastError");
    script.calculations.push_back("QuilletDifferencesBetween(\"\"; \"abc\")");
    scripts.push_back(script);
  }

  const auto results = run.session().runSessions(scripts);
  ASSERT_EQ(results.size(), static_cast<size_t>(kSessions));
  for (int s = 1; s <= kSessions; ++s) {
    SCOPED_TRACE("session " + std::to_string(s));
    const std::string name = "s" + std::to_string(s);
    const auto &answers = results[s - 1];
    ASSERT_EQ(answers.size(), scripts[s - 1].calculations.size());
    std::vector<std::string> texts;
    for (const auto &answer : answers) {
      EXPECT_EQ(answer.error, 0) << answer.reason;
      texts.push_back(answer.value.asText().toUtf8());
    }
    size_t at = 1; // after the style setting
    for (const Kind &kind : kinds) {
      EXPECT_EQ(texts[at++], "1") << "load " << kind.ending;
      for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(texts[at++], "1") << "write " << kind.ending << " " << round;
        EXPECT_EQ(texts[at++], name + "-" + kind.ending + "-" + std::to_string(round)) << "read " << round;
      }
      const std::string saved = folder + name + "-saved." + kind.ending;
      EXPECT_EQ(texts[at++], "file:" + saved);
      // Read back from the file: the session's last value, and no other session's.
      const std::string bytes = *kind.part == '\0' ? readFile(saved) : unzipFile(saved)[kind.part];
      EXPECT_NE(bytes.find(name + "-" + kind.ending + "-" + std::to_string(kRounds - 1)), std::string::npos)
          << saved;
      for (int other = 1; other <= kSessions; ++other) {
        if (other != s) {
          EXPECT_EQ(bytes.find("s" + std::to_string(other) + "-"), std::string::npos) << saved;
        }
      }
    }
    const bool fails = s % 2 == 1;
    EXPECT_EQ(texts[at++], fails ? "ERROR" : "1");
    EXPECT_EQ(texts[at++], fails ? "Could not write to non-existent XML node: /a/" + name : "");
    EXPECT_EQ(styledView(answers[at++].value.asText()), "[abc|" + std::to_string(s) + ",0,0|0]");
  }
  // Calls outside any session share session 0, which saw no failure, has no
  // document and keeps the styles a plug-in starts with.
  EXPECT_EQ(lastError(run), "");
  EXPECT_EQ(styledView(run.session().evaluate("QuilletDifferencesBetween(\"\"; \"abc\")").value.asText()),
            "[abc|0,200,0|0]");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"/a/b\")"), "ERROR");
  EXPECT_EQ(lastError(run), "You must load a document using the QuilletDocLoad function first");
}

// A FileMaker that cannot say which session a call runs in (the call fails,
// or FileMaker is older than the call) puts every call in the one shared
// session: a document loaded so is the one the plain calls see.
TEST_F(ServerSessions, WithoutAnAnswerToWhichSessionCallsShareOneSession) {
  const std::string source = fileWith(folder, "shared.xml", "<a><b>shared</b></a>");
  fmhost::failCall("FM_ExprEnv_SessionID");
  const fmhost::Evaluation load = run.session().evaluate("QuilletDocLoad(" + e2e::quoted(source) + ")", {301, 1});
  EXPECT_EQ(load.value.asText().toUtf8(), "1");
  EXPECT_EQ(run.text("QuilletDocReadValue(\"/a/b\")"), "shared");
  EXPECT_EQ(run.session().evaluate("QuilletDocReadValue(\"/a/b\")", {301, 1}).value.asText().toUtf8(), "ERROR")
      << "session 301, asked rightly this time, has no document of its own";
}

// The end of a session closes its document, which removes its working folder;
// another session's document and folder stay until that session ends.
TEST_F(ServerSessions, SessionShutdownRemovesOnlyThatSessionsWorkingFolder) {
  ASSERT_TRUE(run.session().wantsSessionMessages());
  const std::string document = fileWith(folder, "letter.docx", minimalDocx());
  const fmhost::CalcPlace first{201, 1};
  const fmhost::CalcPlace second{202, 1};
  const std::set<std::string> before = workingFolders();
  const auto load = [&](fmhost::CalcPlace place) {
    return run.session().evaluate("QuilletDocLoad(" + e2e::quoted(document) + ")", place).value.asText().toUtf8();
  };
  ASSERT_EQ(load(first), "1") << lastError(run);
  const std::set<std::string> afterFirst = workingFolders();
  ASSERT_EQ(load(second), "1");
  std::set<std::string> afterBoth = workingFolders();
  ASSERT_EQ(afterBoth.size(), before.size() + 2);
  ASSERT_EQ(afterFirst.size(), before.size() + 1);
  std::string firstFolder;
  for (const std::string &each : afterFirst) {
    if (before.count(each) == 0) firstFolder = each;
  }

  run.session().endSession(first.sessionId);
  std::set<std::string> expected = afterBoth;
  expected.erase(firstFolder);
  EXPECT_EQ(workingFolders(), expected);
  EXPECT_EQ(run.session().evaluate("QuilletDocListFields", second).error, 0);
  EXPECT_NE(run.session().evaluate("QuilletDocListFields", second).value.asText().toUtf8(), "ERROR")
      << "the other session's document is still open";
  EXPECT_EQ(run.session().evaluate("QuilletDocListFields", first).value.asText().toUtf8(), "ERROR")
      << "the ended session has no document";

  run.session().endSession(second.sessionId);
  EXPECT_EQ(workingFolders(), before);
}

} // namespace
