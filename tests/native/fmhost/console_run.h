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
  // At a terminal: whether it was left in line mode with echo once the
  // console ended.
  bool lineModeAfter = false;
};

// `input` is fed to standard input.
ConsoleRun runConsole(const std::string &plugin, const std::vector<std::string> &args,
                      const std::string &input = "");

// How the session at a terminal ends: Ctrl-D at the prompt after the last
// line, Ctrl-D typed ahead while the last line's calculation still runs, or
// Ctrl-C during that calculation.
enum class EndOfInput { AtPrompt, TypedAhead, Interrupted };

// The environment variable naming a FIFO that the fake plug-in's FakePause
// writes a byte to as it starts, so a test knows the calculation runs before it
// types into it (the console keeps a plug-in's own output off the terminal).
// Not inline: an inline variable is a unique symbol, which would keep the fake
// plug-in that includes this loaded after the driver closes it.
constexpr char kPauseSignalVariable[] = "FMHOST_FAKE_PAUSE_SIGNAL";

// Runs it on a pseudo-terminal: types each line after the prompt shows, then
// ends it (for the two endings during a calculation, once the last line's
// calculation has signalled that it started, as FakePause does); `out` is everything the terminal showed. A console that does
// not end by itself within a minute is stopped by closing the terminal.
ConsoleRun runConsoleAtTerminal(const std::string &plugin, const std::vector<std::string> &lines,
                                EndOfInput endOfInput = EndOfInput::AtPrompt);

} // namespace fmhost
