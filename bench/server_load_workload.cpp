/*
 * Builds the fixture files and the per-session call lists that the load benchmark plays, each call
 * carrying the exact answer the plug-in must give. makeFixtures runs before any session: it checks
 * that the three samples exist and writes the XML and text files that the rounds read.
 * sessionStart's two style calls must come first in a session, because textRound's comparison
 * answers expect the "{+id:" and "{-id:" wrappers those calls set. Every expected value is built
 * from the session id and round, so a value that crosses between sessions shows up as a wrong
 * answer.
 */
#include "server_load_workload.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace server_load {

namespace {

// Puts a backslash before each double quote and backslash, then wraps the text in double quotes:
// a"b becomes "a\"b".
std::string quoted(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // The stream is checked after close, so a failure while flushing is also reported.
  out.close();
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// A paragraph of a few hundred characters, and the same with one word more,
// so the comparison has work and an answer known in advance.
const std::string kOpening = "The quarterly report for session ";
const std::string kMiddle = " lists every invoice that was sent, paid or disputed during the period, with the name of "
                            "the customer, the amount, the date of payment and the clerk who";
// The leading space makes it a whole word between "clerk who" and " handled it".
const std::string kInserted = " finally";
const std::string kClosing = " handled it. Questions about the figures go to the accounts office, which answers "
                             "within two working days; disputes go to the manager, who decides within a week.";

// Session 1000, round 2 gives "s1000r2".
std::string tag(uintptr_t sessionId, int round) {
  return "s" + std::to_string(sessionId) + "r" + std::to_string(round);
}

// The pieces of a comparison answer as this session's styles wrap them.
std::string added(uintptr_t sessionId, const std::string &text) {
  // added(1000, " finally") gives "{+1000: finally}", the leading space staying inside the braces.
  return "{+" + std::to_string(sessionId) + ":" + text + "}";
}
std::string deleted(uintptr_t sessionId, const std::string &text) {
  return "{-" + std::to_string(sessionId) + ":" + text + "}";
}

} // namespace

bool makeFixtures(Fixtures &fixtures, const std::string &folder, const std::string &samplesFolder) {
  fixtures.folder = folder;
  fixtures.word = samplesFolder + "/letter.docx";
  fixtures.workbook = samplesFolder + "/invoice.xlsx";
  fixtures.pdfForm = samplesFolder + "/form.pdf";
  // The samples are checked before anything is written, so a missing sample leaves the folder
  // untouched.
  for (const std::string *sample : {&fixtures.word, &fixtures.workbook, &fixtures.pdfForm}) {
    if (!std::filesystem::exists(*sample)) {
      std::fprintf(stderr, "missing sample %s\n", sample->c_str());
      return false;
    }
  }
  std::error_code error;
  // The error goes into an error_code that is never read, so a folder that cannot be made does not
  // stop makeFixtures.
  std::filesystem::create_directories(folder + "/saved", error);
  fixtures.xml = folder + "/order.xml";
  fixtures.text = folder + "/notes.txt";
  // The && skips the text file when the XML file fails; the text file's "\n" line ends come back
  // as "\r" in textRound's expected answers.
  return writeFile(fixtures.xml, "<order><customer>nobody</customer><total>0</total></order>") &&
         writeFile(fixtures.text, "Invoices are checked weekly.\nThe clerk files every disputed invoice.\n");
}

// Both calls must answer "1"; only the wrapper prefixes carry the id.
std::vector<Call> sessionStart(uintptr_t sessionId) {
  const std::string id = std::to_string(sessionId);
  return {
      {"QuilletStyleAddedText", "QuilletStyleAddedText(\"\"; \"plain\"; \"{+" + id + ":\"; \"}\")", "1", "", ""},
      {"QuilletStyleDeletedText", "QuilletStyleDeletedText(\"\"; \"plain\"; \"{-" + id + ":\"; \"}\")", "1", "", ""},
  };
}

std::vector<Call> textRound(const Fixtures &fixtures, uintptr_t sessionId, int round) {
  const std::string id = std::to_string(sessionId);
  const std::string r = std::to_string(round);
  const std::string before = kOpening + id + " round " + r + kMiddle + kClosing;
  const std::string after = kOpening + id + " round " + r + kMiddle + kInserted + kClosing;
  // Before and after differ only by kInserted, so before→after expects it marked added and
  // after→before marked deleted. The digits of the id and round match too: session 1000, round 2
  // expects "1000\r2\r1\r22\r333". The replace pattern's groups turn "john smith s1000r2" into
  // "s1000r2: smith, john".
  std::vector<Call> calls = {
      {"QuilletDifferencesBetween", "QuilletDifferencesBetween(" + quoted(before) + "; " + quoted(after) + ")",
       kOpening + id + " round " + r + kMiddle + added(sessionId, kInserted) + kClosing, "", ""},
      {"QuilletDifferencesBetween", "QuilletDifferencesBetween(" + quoted(after) + "; " + quoted(before) + ")",
       kOpening + id + " round " + r + kMiddle + deleted(sessionId, kInserted) + kClosing, "", ""},
      {"QuilletPatternMatchAll",
       "QuilletPatternMatchAll(\"session " + id + " round " + r + ": a1b22c333\"; \"[0-9]+\")",
       id + "\r" + r + "\r1\r22\r333", "", ""},
      {"QuilletPatternReplaceAll",
       "QuilletPatternReplaceAll(\"john smith " + tag(sessionId, round) + "\"; \"([a-z]+) ([a-z]+) (\\\\w+)\"; "
       "\"$3: $2, $1\")",
       tag(sessionId, round) + ": smith, john", "", ""},
      {"QuilletFileAsText", "QuilletFileAsText(" + quoted(fixtures.text) + ")",
       "Invoices are checked weekly.\rThe clerk files every disputed invoice.\r", "", ""},
      {"QuilletFileAsKeywords", "QuilletFileAsKeywords(" + quoted(fixtures.text) + ")",
       "Invoices\rchecked\rweekly\rclerk\rfiles\revery\rdisputed\rinvoice\r", "", ""},
  };
  // The last error is the session's own: once a pattern of its own that does
  // not compile, in the other rounds none after a call that succeeded.
  if (round == 0) {
    // For session 1000 the pattern is "(1000", an unclosed group, so the call must answer "ERROR".
    calls.push_back({"QuilletPatternMatchAll", "QuilletPatternMatchAll(\"x\"; \"(" + id + "\")", "ERROR", "", ""});
    calls.push_back(
        {"QuilletLastError", "QuilletLastError", "Invalid regular expression: (" + id + ": Unclosed group", "", ""});
  } else {
    calls.push_back({"QuilletLastError", "QuilletLastError", "", "", ""});
  }
  return calls;
}

std::vector<Call> documentRound(const Fixtures &fixtures, uintptr_t sessionId, int round) {
  const std::string value = tag(sessionId, round);
  // One base path per session: each round overwrites the same four files, for example
  // folder/saved/s1000.xlsx.
  const std::string saved = fixtures.folder + "/saved/s" + std::to_string(sessionId);
  struct Kind {
    std::string source, field, ending;
  };
  const Kind kinds[] = {
      {fixtures.word, "Name", ".docx"},
      {fixtures.workbook, "B3", ".xlsx"},
      {fixtures.xml, "/order/customer", ".xml"},
      {fixtures.pdfForm, "name", ".pdf"},
  };
  std::vector<Call> calls;
  for (const Kind &kind : kinds) {
    const std::string target = saved + kind.ending;
    calls.push_back({"QuilletDocLoad", "QuilletDocLoad(" + quoted(kind.source) + ")", "1", "", ""});
    calls.push_back({"QuilletDocWriteValue",
                     "QuilletDocWriteValue(" + quoted(kind.field) + "; " + quoted(value) + ")", "1", "", ""});
    calls.push_back({"QuilletDocReadValue", "QuilletDocReadValue(" + quoted(kind.field) + ")", value, "", ""});
    // The answer must be "file:" and the target. Only the XML save sets savedHolds, to the written
    // customer element; for the other kinds the file only has to exist.
    calls.push_back({"QuilletDocSaveFile", "QuilletDocSaveFile(" + quoted(target) + ")", "file:" + target, target,
                     kind.ending == ".xml" ? "<customer>" + value + "</customer>" : ""});
  }
  return calls;
}

} // namespace server_load
