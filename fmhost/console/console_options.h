// The command line of quillet-console.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fmhost {

// A file of calculations: one a line, or the whole file as one. "-" is
// standard input.
struct InputFile {
  std::string path;
  bool whole = false;
};

struct ConsoleOptions {
  std::string pluginPath;
  bool help = false;
  bool html = false;
  bool info = false;
  std::optional<std::string> infoName; // --info NAME: that function only
  bool preferences = false;            // send the preferences message after init
  bool showLastError = false;          // the plug-in's last error next to a result of ERROR
  bool verbose = false; // the plug-in's own diagnostics go to standard error
  int applicationType = 0;
  int sessions = 0; // --sessions N: the calculations run in N server sessions at once
  std::optional<std::string> outDirectory;
  std::optional<std::string> htmlPage; // every result on one HTML page, written at the end
  std::optional<std::string> databasePath;
  std::vector<std::pair<std::string, std::string>> getValues; // --get Name=Value
  std::vector<std::string> expressions;
  std::vector<InputFile> inputFiles; // evaluated after the expressions
};

// None (and a message in `error`) for a command line that makes no sense.
std::optional<ConsoleOptions> parseConsoleOptions(const std::vector<std::string> &args,
                                                  std::string &error);
extern const char *const kConsoleUsage;

} // namespace fmhost
