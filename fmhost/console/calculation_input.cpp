#include "console/calculation_input.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace fmhost {

std::vector<std::string> splitCalculations(const std::string &content, bool whole) {
  std::vector<std::string> calculations;
  if (whole) {
    std::string all = content;
    while (!all.empty() && (all.back() == '\n' || all.back() == '\r')) all.pop_back();
    if (!all.empty()) calculations.push_back(std::move(all));
    return calculations;
  }
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) calculations.push_back(std::move(line));
    start = end + 1;
  }
  return calculations;
}

std::optional<std::vector<std::string>> readCalculations(const InputFile &input, std::string &error) {
  std::string content;
  if (input.path == "-") {
    content.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(input.path, std::ios::binary);
    if (!file) {
      error = "cannot read " + input.path;
      return std::nullopt;
    }
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
      error = "cannot read " + input.path;
      return std::nullopt;
    }
  }
  return splitCalculations(content, input.whole);
}

} // namespace fmhost
