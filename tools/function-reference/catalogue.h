// The function catalogue: what docs/reference/functions.txt says about each
// function, read into plain records for the page and the console's table.
#pragma once

#include <string>
#include <vector>

namespace reference {

struct Example {
  std::string title;
  std::vector<std::string> consoleOptions; // such as --html, before the calculations
  std::vector<std::string> calculations;   // evaluated in order, in one session
  std::vector<std::string> answer;         // what the console prints, line by line
};

struct FunctionEntry {
  std::string name;
  std::string prototype;
  int minArgs = 0;
  int maxArgs = 0; // -1: any number
  std::string summary;
  std::string returns;
  std::vector<std::string> errors;
  std::vector<Example> examples;
  int line = 0; // where the entry starts, for messages
};

// A group of functions; `plugin` tells the plug-in's own from the stand-in's.
struct Section {
  std::string title;
  bool plugin = true;
  std::string text;
  std::vector<FunctionEntry> functions;
};

struct Catalogue {
  std::string title;
  std::string introduction;
  std::vector<Section> sections;
};

struct ParseResult {
  Catalogue catalogue;
  std::string error; // empty when the catalogue is complete and consistent
};

ParseResult parseCatalogue(const std::string &text);

// "0", "2", "1 to 4", "1 or more": how many arguments a function takes.
std::string argumentCountText(const FunctionEntry &entry);

} // namespace reference
