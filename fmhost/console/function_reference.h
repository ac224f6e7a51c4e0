// What the console can tell about a function: the plug-in's and the
// stand-in's own, from the catalogue the function reference page is written
// from (docs/reference/functions.txt), compiled in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fmhost {

struct FunctionReference {
  std::string name, prototype;
  int minArgs, maxArgs; // maxArgs -1: any number
  std::string text;     // the whole entry as plain text, lines ending in '\n'
};

// By name in any letter case; none for a name the catalogue does not know.
std::optional<FunctionReference> referenceFor(std::string_view name);

// Every name, in the catalogue's order (the plug-in's functions first).
std::vector<std::string> referenceNames();

// Every entry, in the catalogue's order (written by the build).
const std::vector<FunctionReference> &functionReferences();

} // namespace fmhost
