/*
 * Reads console input, all of standard input when the path is "-" or else a file, and cuts it into
 * calculations. In whole mode the content is one calculation without its trailing line breaks;
 * otherwise lines gather into the current calculation until continuationOf says it ends or a line
 * holding only ";" closes it.
 */
#include "console/calculation_input.h"

#include "console/calculation_continuation.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace fmhost {

namespace {

std::string trimmed(const std::string &line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t") + 1 - first);
}

} // namespace

std::vector<std::string> splitCalculations(const std::string &content, bool whole) {
  std::vector<std::string> calculations;
  if (whole) {
    std::string all = content;
    while (!all.empty() && (all.back() == '\n' || all.back() == '\r')) all.pop_back();
    if (!all.empty()) calculations.push_back(std::move(all));
    return calculations;
  }
  // A calculation goes on over the next lines while it is open (see
  // continuationOf); a line holding only ";" ends it, unless a text or
  // comment is open.
  std::string current;
  auto finish = [&] {
    // A calculation holding only spaces, tabs and line breaks is dropped.
    if (current.find_first_not_of(" \t\n") != std::string::npos) calculations.push_back(std::move(current));
    current.clear();
  };
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    // Drops the CR of a CRLF line ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    const std::string bare = trimmed(line);
    // Blank lines between calculations are skipped, but inside an open one they are kept, as in a
    // text spanning lines.
    if (bare.empty() && current.empty()) continue;
    if (bare == ";" && continuationOf(current) != Continuation::InText) {
      finish();
      continue;
    }
    if (!current.empty()) current += '\n';
    current += line;
    // "Let ( [" leaves a bracket open and continues, while "1 + 2" ends at once.
    if (!continuesOnNextLine(current)) finish();
  }
  // Whatever is left at the end of input becomes a calculation even when still open, so the parser
  // reports the error.
  finish();
  return calculations;
}

std::optional<std::vector<std::string>> readCalculations(const InputFile &input, std::string &error) {
  std::string content;
  if (input.path == "-") {
    content.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(input.path, std::ios::binary);
    if (!file) {
      error = "cannot read " + input.path;
      return std::nullopt;
    }
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // bad() catches a read that fails after the file opened.
    if (file.bad()) {
      error = "cannot read " + input.path;
      return std::nullopt;
    }
  }
  return splitCalculations(content, input.whole);
}

} // namespace fmhost
