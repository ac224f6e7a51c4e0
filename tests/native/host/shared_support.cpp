// The test support that is the same on both platforms: reading the host's log
// files back, and making archives.
#include "test_support.h"

#include <zip.h>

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

std::string makeZip(const std::vector<std::pair<std::string, std::string>> &entries) {
  std::string name = newTemporaryFile();
  zipFile zip = zipOpen(name.c_str(), APPEND_STATUS_CREATE);
  for (const auto &[entry, data] : entries) {
    zip_fileinfo info{};
    zipOpenNewFileInZip(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                        Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  std::string bytes = readFile(name);
  removeFile(name);
  return bytes;
}

} // namespace testing_support
