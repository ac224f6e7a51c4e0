// Runs quillet-console (QUILLET_CONSOLE_PATH) against a plug-in and collects
// what it wrote to each stream.
#pragma once

#include <string>
#include <vector>

namespace fmhost {

struct ConsoleRun {
  std::string out;
  std::string err;
  int status = -1;
};

// `input` is fed to standard input.
ConsoleRun runConsole(const std::string &plugin, const std::vector<std::string> &args,
                      const std::string &input = "");

// Runs it on a pseudo-terminal: types each line after the prompt shows, then
// Ctrl-D; `out` is everything the terminal showed.
ConsoleRun runConsoleAtTerminal(const std::string &plugin, const std::vector<std::string> &lines);

} // namespace fmhost
