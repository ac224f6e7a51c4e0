/*
 * Looks up the compiled-in function catalogue by name, ignoring letter case, and lists its names
 * in order.
 */
#include "console/function_reference.h"

#include <algorithm>
#include <cctype>

namespace fmhost {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Lengths must match; bytes pass as unsigned char to tolower.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

std::optional<FunctionReference> referenceFor(std::string_view name) {
  // A linear scan; the first match wins and is returned as a copy.
  for (const FunctionReference &reference : functionReferences()) {
    if (sameIgnoringCase(reference.name, name)) return reference;
  }
  return std::nullopt;
}

std::vector<std::string> referenceNames() {
  std::vector<std::string> names;
  for (const FunctionReference &reference : functionReferences()) names.push_back(reference.name);
  return names;
}

} // namespace fmhost
