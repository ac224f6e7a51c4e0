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

// One step of a conversation with the console at a terminal.
struct TerminalStep {
  enum Kind {
    Type,     // types `text` (keys included: "\x03" is Ctrl-C, "\x04" Ctrl-D, "\t" Tab)
    WaitFor,  // waits until the terminal shows `text` after what earlier waits found
    WaitPause // waits until FakePause signals that its calculation started
  } kind;
  std::string text;
};

// Runs the console on a pseudo-terminal through the steps, then waits for it
// to end by itself (a minute at most; a step that waits as long stops the
// run). `environment` holds NAME=VALUE settings for the console, such as
// HOME for its history. `out` is everything the terminal showed; `status` -2
// when a step never came true.
ConsoleRun runTerminalConversation(const std::string &plugin, const std::vector<TerminalStep> &steps,
                                   const std::vector<std::string> &environment = {});

} // namespace fmhost
