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

// When Ctrl-D is pressed at the terminal: at the prompt after the last line,
// or typed ahead while the last line's calculation still runs.
enum class EndOfInput { AtPrompt, TypedAhead };

// Runs it on a pseudo-terminal: types each line after the prompt shows, then
// one Ctrl-D; `out` is everything the terminal showed. A console that does
// not end by itself within a minute is stopped by closing the terminal.
ConsoleRun runConsoleAtTerminal(const std::string &plugin, const std::vector<std::string> &lines,
                                EndOfInput endOfInput = EndOfInput::AtPrompt);

} // namespace fmhost
