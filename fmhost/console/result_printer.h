// How the console shows a calculation result: text with its line breaks,
// styled text with terminal attributes or as HTML spans, containers as a
// one-line summary of their streams.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "objects/data_value.h"

namespace fmhost {

enum class OutputStyle { Plain, Terminal, Html };

std::string renderText(const Text &text, OutputStyle style);
std::string containerSummary(const Container &container);
std::string renderValue(const Data &value, OutputStyle style);

// A complete page: each calculation above its result (already HTML), and a
// legend of the comparison colours.
std::string htmlPage(const std::vector<std::pair<std::string, std::string>> &results);

// Writes the container's main stream to `directory`, named after its file
// name (or "Untitled"); returns the path written, or none with `error` set.
std::optional<std::string> writeContainerFile(const Container &container,
                                              const std::string &directory, std::string &error);

} // namespace fmhost
