// What one server session of the load benchmark asks the plug-in, and the
// answer each call must give. Every value written or compared carries the
// session's id, so an answer holding another session's value is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server_load {

struct Call {
  const char *function; // the name the figures are grouped by (a literal)
  std::string expression;
  std::string expected;
  // A saved file to look at after the call: it must exist, and hold
  // `savedHolds` when that is not empty.
  std::string savedFile;
  std::string savedHolds;
};

// The documents the calls use: the repository's samples, and an XML and a
// text file written into `folder`; saved copies go to `folder`/saved.
struct Fixtures {
  std::string folder;
  std::string word, workbook, pdfForm, xml, text;
};

// Writes the XML and text files; answers false (with the reason on stderr)
// when a file cannot be written or a sample is missing.
bool makeFixtures(Fixtures &fixtures, const std::string &folder, const std::string &samplesFolder);

// The calls a session makes once, first: its own comparison styles.
std::vector<Call> sessionStart(uintptr_t sessionId);
// Text functions only: comparing, patterns, text and keywords of a file, and
// the last error (in the first round after a failing call of the session's own).
std::vector<Call> textRound(const Fixtures &fixtures, uintptr_t sessionId, int round);
// Load, write, read and save of each document kind: Word, workbook, XML, PDF form.
std::vector<Call> documentRound(const Fixtures &fixtures, uintptr_t sessionId, int round);

} // namespace server_load
