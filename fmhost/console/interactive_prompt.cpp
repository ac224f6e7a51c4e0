#include "console/interactive_prompt.h"

#include <editline/readline.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "app/host_state.h"

namespace fmhost {

namespace {

const std::vector<std::string> *g_names = nullptr;

// The next registered name starting with `prefix`, without regard to case,
// as the line editor asks for them one at a time.
char *nextName(const char *prefix, int state) {
  static size_t index;
  if (state == 0) index = 0;
  const std::string wanted = lowerAscii(prefix);
  while (g_names != nullptr && index < g_names->size()) {
    const std::string &name = (*g_names)[index++];
    if (lowerAscii(name).starts_with(wanted)) return ::strdup(name.c_str());
  }
  return nullptr;
}

char **completeName(const char *prefix, int, int) {
  rl_attempted_completion_over = 1; // never file names
  return rl_completion_matches(prefix, nextName);
}

// The line editor puts the terminal in raw mode only while it reads a line,
// and shows the prompt a moment before it does. Between lines the terminal
// would be in its ordinary line mode, where the driver itself takes a Ctrl-D
// typed ahead (during a calculation, or just as the prompt shows): the
// editor then reads a NUL in its place, the line is no longer empty, and no
// later Ctrl-D ends the session. So between lines the terminal is kept in a
// mode of ours that passes every key on untouched and unechoed, for the
// editor to read when its turn comes; the terminal's own settings come back
// at the end.
class TypeAheadMode {
public:
  explicit TypeAheadMode(int terminal) : terminal_(terminal), saved_(::tcgetattr(terminal, &original_) == 0) {}
  ~TypeAheadMode() {
    if (saved_) ::tcsetattr(terminal_, TCSANOW, &original_);
  }
  TypeAheadMode(const TypeAheadMode &) = delete;
  TypeAheadMode &operator=(const TypeAheadMode &) = delete;

  void hold() const {
    if (!saved_) return;
    termios keys = original_;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    ::tcsetattr(terminal_, TCSANOW, &keys);
  }

private:
  int terminal_;
  termios original_{};
  bool saved_;
};

} // namespace

void runPrompt(const std::vector<std::string> &functionNames, std::FILE *terminal,
               const std::function<void(const std::string &)> &evaluate) {
  g_names = &functionNames;
  rl_instream = stdin;
  rl_outstream = terminal;
  rl_readline_name = "quillet";
  rl_attempted_completion_function = completeName;
  rl_basic_word_break_characters = const_cast<char *>(" \t\n\"();&+-*/^=<>[]");
  // The editor takes the terminal's own settings as its line mode when it
  // starts, so it starts before the terminal is held.
  rl_initialize();
  const TypeAheadMode typeAhead(fileno(rl_instream));
  typeAhead.hold();
  while (char *line = readline("quillet> ")) {
    typeAhead.hold();
    const std::string calculation(line);
    std::free(line);
    if (calculation.find_first_not_of(" \t") == std::string::npos) continue;
    add_history(calculation.c_str());
    evaluate(calculation);
  }
  std::fputc('\n', terminal);
  std::fflush(terminal);
  g_names = nullptr;
}

} // namespace fmhost
