// Calculations read from a file or standard input, for texts longer than a
// shell argument allows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console_options.h"

namespace fmhost {

// One calculation a line (blank lines skipped, a CR before the line end
// dropped), or the whole content as one; none, with `error` set, when the
// file cannot be read.
std::optional<std::vector<std::string>> readCalculations(const InputFile &input, std::string &error);

// The same split, on content already read.
std::vector<std::string> splitCalculations(const std::string &content, bool whole);

} // namespace fmhost
