// Reading the host's log files back, the same on both platforms.
#include "test_support.h"

#include <regex>
#include <sstream>

namespace testing_support {

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> result;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back(); // Windows logs end their lines with CR LF
    }
    result.push_back(line);
  }
  return result;
}

std::vector<std::string> messages(const std::string &logText) {
  static const std::regex prefix(R"(\(C\+\+ [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\) )");
  std::vector<std::string> result;
  for (const std::string &line : lines(logText)) {
    result.push_back(std::regex_replace(line, prefix, ""));
  }
  return result;
}

} // namespace testing_support
