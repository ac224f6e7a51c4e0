/*
 * Runs the console executable under a pseudo-terminal or through the shell, and collects what it
 * printed and how it exited. The two terminal runners share one pattern. A FIFO named in
 * kPauseSignalVariable lets the console report a pause, forkpty starts it, and readTerminal
 * collects output until a condition holds, the idle limit passes or the terminal closes. After the
 * console ends, the terminal mode is checked before the master is closed. runConsole instead feeds
 * a file as standard input through std::system and reads standard output and error back from
 * files.
 */
#include "console_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fmhost {

namespace {

// Wraps the argument in single quotes for the shell; each quote inside becomes '\'', which closes,
// escapes and reopens, so it's becomes 'it'\''s'.
std::string quoted(const std::string &arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file that cannot be opened gives an empty string.
std::string contentOf(const std::string &path) {
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

enum class Reading { Done, Ended, TimedOut };

// Reads what the terminal shows until `done(shown)` holds, the console ends,
// or `ticks` tenths of a second pass without new output.
template <typename Done>
Reading readTerminal(int terminal, std::string &shown, int ticks, Done done) {
  for (int waited = 0; waited < ticks;) {
    if (done(shown)) return Reading::Done;
    pollfd ready{terminal, POLLIN, 0};
    // Only quiet polls count, and output does not reset the count, so the limit is the total of
    // quiet tenths over the whole read.
    if (::poll(&ready, 1, 100) == 0) {
      ++waited;
      continue;
    }
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    // A read of zero bytes or an error, as when the console's side of the terminal has closed,
    // ends the reading.
    if (got <= 0) return Reading::Ended;
    shown.append(buffer, static_cast<size_t>(got));
  }
  return Reading::TimedOut;
}

// Until the terminal holds `count` prompts (a minute at most).
bool readUntilPrompts(int terminal, std::string &shown, size_t count) {
  constexpr const char *kPrompt = "quillet> ";
  return readTerminal(terminal, shown, 600, [&](const std::string &text) {
           size_t prompts = 0;
           // Prompts are counted over everything shown so far, so a count of n means the n-th
           // prompt has appeared since the console started.
           for (size_t at = text.find(kPrompt); at != std::string::npos; at = text.find(kPrompt, at + 1)) ++prompts;
           return prompts >= count;
         }) == Reading::Done;
}

// Until the console ends (true) or `ticks` tenths of a second pass.
bool readUntilEnd(int terminal, std::string &shown, int ticks) {
  return readTerminal(terminal, shown, ticks, [](const std::string &) { return false; }) == Reading::Ended;
}

// Whether the terminal behind `master` is back in line mode with echo, as a
// shell expects it.
bool inLineModeWithEcho(int master) {
  const char *name = ::ptsname(master);
  // The slave is opened by name without becoming the test's controlling terminal, only to read its
  // settings; if they cannot be read the answer is false.
  const int slave = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY);
  termios settings{};
  const bool read = slave >= 0 && ::tcgetattr(slave, &settings) == 0;
  if (slave >= 0) ::close(slave);
  return read && (settings.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

} // namespace

ConsoleRun runConsoleAtTerminal(const std::string &plugin, const std::vector<std::string> &lines,
                                EndOfInput endOfInput) {
  ConsoleRun run;
  const std::string signalPath = ::testing::TempDir() + "console_pause_" + std::to_string(::getpid());
  ::unlink(signalPath.c_str());
  // Opened for reading without blocking, so the open returns before the console has written
  // anything; if the FIFO cannot be made, started stays -1 and no pause is ever seen.
  const int started = ::mkfifo(signalPath.c_str(), 0600) == 0 ? ::open(signalPath.c_str(), O_RDONLY | O_NONBLOCK) : -1;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  // The child sets the console's environment and replaces itself with the console; _exit(127) runs
  // only if execl fails.
  if (child == 0) {
    ::setenv(kPauseSignalVariable, signalPath.c_str(), 1);
    ::setenv("HOME", ::testing::TempDir().c_str(), 1); // its history goes there, not to the user's
    ::execl(QUILLET_CONSOLE_PATH, QUILLET_CONSOLE_PATH, "--plugin", plugin.c_str(), static_cast<char *>(nullptr));
    ::_exit(127);
  }
  bool typed = true;
  for (size_t i = 0; i < lines.size() && typed; ++i) {
    const std::string line = lines[i] + "\r";
    // Line i is typed only after the (i+1)-th prompt appears, and a missed prompt or a failed
    // write stops the typing.
    typed = readUntilPrompts(terminal, run.out, i + 1) && ::write(terminal, line.data(), line.size()) >= 0;
  }
  if (typed && endOfInput != EndOfInput::AtPrompt) {
    // Unless the run is to end at a prompt, it waits for the console to report its pause through
    // the FIFO instead of for another prompt.
    typed = readTerminal(terminal, run.out, 600, [started](const std::string &) {
              pollfd signal{started, POLLIN, 0};
              return started >= 0 && ::poll(&signal, 1, 0) > 0;
            }) == Reading::Done;
  } else if (typed) {
    typed = readUntilPrompts(terminal, run.out, lines.size() + 1);
  }
  // One key, then the console must end by itself (a minute at most).
  const char *key = endOfInput == EndOfInput::Interrupted ? "\x03" : "\x04";
  // Ctrl-C for an interrupted run, otherwise Ctrl-D; nothing is sent if an earlier wait failed.
  const bool ended = typed && ::write(terminal, key, 1) == 1 && readUntilEnd(terminal, run.out, 600);
  int status = 0;
  if (ended) {
    ::waitpid(child, &status, 0);
    // Read after the wait, once the console has ended, and while the master is still open, since
    // ptsname needs it.
    run.lineModeAfter = inLineModeWithEcho(terminal);
  }
  ::close(terminal);
  // A console that did not end is waited for only after its terminal has been closed.
  if (!ended) ::waitpid(child, &status, 0);
  if (started >= 0) ::close(started);
  ::unlink(signalPath.c_str());
  // -1 when the console did not exit normally, for example when a signal ended it.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ConsoleRun runTerminalConversation(const std::string &plugin, const std::vector<TerminalStep> &steps,
                                   const std::vector<std::string> &environment) {
  ConsoleRun run;
  const std::string signalPath = ::testing::TempDir() + "console_pause_" + std::to_string(::getpid());
  ::unlink(signalPath.c_str());
  const int started = ::mkfifo(signalPath.c_str(), 0600) == 0 ? ::open(signalPath.c_str(), O_RDONLY | O_NONBLOCK) : -1;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  if (child == 0) {
    ::setenv(kPauseSignalVariable, signalPath.c_str(), 1);
    for (const std::string &setting : environment) {
      // Each setting has the form NAME=value and is split at its first equals sign.
      const size_t equals = setting.find('=');
      ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    ::execl(QUILLET_CONSOLE_PATH, QUILLET_CONSOLE_PATH, "--plugin", plugin.c_str(), static_cast<char *>(nullptr));
    ::_exit(127);
  }
  size_t seen = 0; // what earlier waits found ends here
  bool going = true;
  for (const TerminalStep &step : steps) {
    if (!going) break;
    switch (step.kind) {
    case TerminalStep::Type:
      // A Type step fails unless the whole text is written in one call.
      going = ::write(terminal, step.text.data(), step.text.size()) == static_cast<ssize_t>(step.text.size());
      break;
    case TerminalStep::WaitFor:
      // Each wait searches only past the end of the previous match, so text shown before it cannot
      // satisfy a later wait for the same text.
      going = readTerminal(terminal, run.out, 600, [&](const std::string &shown) {
                const size_t at = shown.find(step.text, seen);
                if (at == std::string::npos) return false;
                seen = at + step.text.size();
                return true;
              }) == Reading::Done;
      break;
    case TerminalStep::WaitPause:
      going = readTerminal(terminal, run.out, 600, [started](const std::string &) {
                pollfd signal{started, POLLIN, 0};
                return started >= 0 && ::poll(&signal, 1, 0) > 0;
              }) == Reading::Done;
      break;
    }
  }
  const bool ended = going && readUntilEnd(terminal, run.out, 600);
  int status = 0;
  if (ended) {
    ::waitpid(child, &status, 0);
    run.lineModeAfter = inLineModeWithEcho(terminal);
  }
  ::close(terminal);
  if (!ended) ::waitpid(child, &status, 0);
  if (started >= 0) ::close(started);
  ::unlink(signalPath.c_str());
  // -2 marks a step that failed, whatever the exit status.
  run.status = !going ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ConsoleRun runConsole(const std::string &plugin, const std::vector<std::string> &args,
                      const std::string &input) {
  const std::string base = ::testing::TempDir() + "console_run_" + std::to_string(::getpid());
  // Input, output and error go through files named after the test process, and the shell redirects
  // all three.
  std::ofstream(base + ".in", std::ios::binary) << input;
  std::string command = quoted(QUILLET_CONSOLE_PATH) + " --plugin " + quoted(plugin);
  for (const std::string &arg : args) command += " " + quoted(arg);
  command += " <" + quoted(base + ".in") + " >" + quoted(base + ".out") + " 2>" + quoted(base + ".err");
  ConsoleRun run;
  const int status = std::system(command.c_str());
  // std::system returns a wait status, which is decoded as in the terminal runners.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = contentOf(base + ".out");
  run.err = contentOf(base + ".err");
  return run;
}

} // namespace fmhost
