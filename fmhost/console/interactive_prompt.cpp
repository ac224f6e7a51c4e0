#include "console/interactive_prompt.h"

#include <editline/readline.h>

#include <cstdlib>
#include <cstring>

#include "app/host_state.h"
#include "console/type_ahead_mode.h"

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
