#include "console/interactive_prompt.h"

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>

#include "app/host_state.h"
#include "console/calculation_continuation.h"
#include "console/interrupts.h"
#include "console/type_ahead_mode.h"

namespace fmhost {

namespace {

const Prompt *g_prompt = nullptr;
std::FILE *g_terminal = nullptr;

constexpr const char *kFirstLine = "quillet> ";
constexpr const char *kNextLine = "    ...> "; // as wide as the first, so the lines align

// The next function name starting with `prefix`, without regard to case,
// as the line editor asks for them one at a time.
char *nextName(const char *prefix, int state) {
  static size_t index;
  if (state == 0) index = 0;
  const std::string wanted = lowerAscii(prefix);
  while (g_prompt != nullptr && index < g_prompt->functions.size()) {
    const std::string &name = g_prompt->functions[index++].name;
    if (lowerAscii(name).starts_with(wanted)) return ::strdup(name.c_str());
  }
  return nullptr;
}

// The prototype of the one function whose name starts with `prefix`, as
// FileMaker's calculation dialog shows it; empty when none or several.
std::string onlyPrototype(const char *prefix) {
  const std::string wanted = lowerAscii(prefix);
  const PromptFunction *found = nullptr;
  for (const PromptFunction &function : g_prompt->functions) {
    const std::string name = lowerAscii(function.name);
    if (!name.starts_with(wanted)) continue;
    if (found != nullptr) return "";
    found = &function;
  }
  return found == nullptr ? "" : found->prototype;
}

char **completeName(const char *prefix, int, int) {
  rl_attempted_completion_over = 1; // never file names
  if (*prefix != '\0') {
    const std::string prototype = onlyPrototype(prefix);
    if (!prototype.empty()) {
      std::fprintf(g_terminal, "\n%s\n", prototype.c_str());
      std::fflush(g_terminal);
      rl_on_new_line();
    }
  }
  return rl_completion_matches(prefix, nextName);
}

int g_interruptsAtRead = 0; // the count when the line editor began reading the line

// One key for the line editor: a whole UTF-8 sequence as its code point (the
// editor takes what this answers as one wide character). While it waits, a
// Ctrl-C ends the line at once, however late in the reading it comes: the
// prompt then sees the press and drops the line.
int readKey(std::FILE *in) {
  const int fd = fileno(in);
  auto nextByte = [fd]() -> int {
    unsigned char byte = 0;
    while (true) {
      if (interruptsSoFar() != g_interruptsAtRead) return -2;
      pollfd ready{fd, POLLIN, 0};
      const int polled = ::poll(&ready, 1, 100);
      if (polled <= 0) continue; // time to look at the count again, or a signal came
      const ssize_t got = ::read(fd, &byte, 1);
      if (got == 1) return byte;
      if (got == 0 || errno != EINTR) return -1;
    }
  };
  const int first = nextByte();
  if (first == -2) return '\n';
  if (first < 0x80) return first; // a key, or -1 at the end of input
  const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (length == 1) return 0xFFFD; // a lone continuation byte
  int codePoint = first & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) {
    const int next = nextByte();
    if (next == -2) return '\n';
    if (next < 0 || (next & 0xC0) != 0x80) return 0xFFFD;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return codePoint;
}

std::string trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

} // namespace

std::string helpRequest(const std::string &line) {
  const std::string bare = trimmed(line);
  if (bare.size() < 5 || lowerAscii(bare.substr(0, 5)) != "help ") return "";
  return trimmed(bare.substr(5));
}

void runPrompt(const Prompt &prompt, std::FILE *terminal) {
  g_prompt = &prompt;
  g_terminal = terminal;
  rl_instream = stdin;
  rl_outstream = terminal;
  rl_readline_name = "quillet";
  rl_attempted_completion_function = completeName;
  rl_getc_function = readKey;
  rl_basic_word_break_characters = const_cast<char *>(" \t\n\"();&+-*/^=<>[]");
  catchInterrupts();
  // The editor takes the terminal's own settings as its line mode when it
  // starts, so it starts before the terminal is held. Starting anew also
  // empties its history, so the history is read after.
  rl_initialize();
  using_history();
  stifle_history(kHistoryLines);
  if (!prompt.historyPath.empty()) read_history(prompt.historyPath.c_str());
  const TypeAheadMode typeAhead(fileno(rl_instream));
  typeAhead.hold();
  std::string pending; // the lines of a calculation that goes on
  int interruptsSeen = interruptsSoFar();
  bool interruptedAtEmptyPrompt = false;
  while (true) {
    // A Ctrl-C that came between two lines is taken before the next one is read.
    g_interruptsAtRead = interruptsSeen;
    char *line = interruptsSoFar() != interruptsSeen ? nullptr : readline(pending.empty() ? kFirstLine : kNextLine);
    typeAhead.hold();
    if (interruptsSoFar() != interruptsSeen) {
      // Ctrl-C at the prompt drops what was typed; twice at an empty prompt ends.
      interruptsSeen = interruptsSoFar();
      std::free(line);
      const bool empty = pending.empty();
      pending.clear();
      if (empty && interruptedAtEmptyPrompt) break;
      interruptedAtEmptyPrompt = empty;
      std::fprintf(terminal, empty ? "\n(Ctrl-C again or Ctrl-D ends the session)\n" : "\n");
      std::fflush(terminal);
      continue;
    }
    if (line == nullptr) break; // Ctrl-D
    interruptedAtEmptyPrompt = false;
    const std::string text(line);
    std::free(line);
    if (pending.empty() && text.find_first_not_of(" \t") == std::string::npos) continue;
    pending += pending.empty() ? text : "\n" + text;
    if (continuesOnNextLine(pending)) continue;
    const std::string calculation = std::move(pending);
    pending.clear();
    add_history(calculation.c_str());
    if (!prompt.historyPath.empty()) write_history(prompt.historyPath.c_str());
    const std::string helpName = helpRequest(calculation);
    if (!helpName.empty() && prompt.help) {
      prompt.help(helpName);
    } else {
      prompt.evaluate(calculation);
    }
    interruptsSeen = interruptsSoFar(); // a press during the calculation cancelled it
  }
  std::fputc('\n', terminal);
  std::fflush(terminal);
  g_prompt = nullptr;
  g_terminal = nullptr;
}

} // namespace fmhost
