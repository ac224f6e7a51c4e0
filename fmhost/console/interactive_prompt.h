// The console's prompt at a terminal: line editing, calculations over
// several lines, history kept between sessions, Tab completion of every
// function name with its prototype shown, Ctrl-C that cancels.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace fmhost {

struct PromptFunction {
  std::string name;
  std::string prototype; // shown once the name is completed; may be empty
};

struct Prompt {
  std::vector<PromptFunction> functions;
  // The history file; empty keeps no history. At most kHistoryLines lines.
  std::string historyPath;
  // Runs one calculation and shows its result (a Ctrl-C meanwhile cancels it).
  std::function<void(const std::string &)> evaluate;
  // Shows what the console knows of a function ("help NAME" at the prompt).
  std::function<void(const std::string &)> help;
};

constexpr int kHistoryLines = 1000;

// Reads calculations until Ctrl-D, or a second Ctrl-C at an empty prompt, and
// hands each to `evaluate`; a calculation continues over the next lines
// while it is open. The prompt and editing go to `terminal`.
void runPrompt(const Prompt &prompt, std::FILE *terminal);

// "help NAME" (any case, spaces around): the name; otherwise empty.
std::string helpRequest(const std::string &line);

} // namespace fmhost
