// The console's prompt at a terminal: line editing, history, and Tab
// completion of the registered function names.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace fmhost {

// Reads calculations until end of input (Ctrl-D) and hands each non-blank
// line to `evaluate`; the prompt and editing go to `terminal`.
void runPrompt(const std::vector<std::string> &functionNames, std::FILE *terminal,
               const std::function<void(const std::string &)> &evaluate);

} // namespace fmhost
