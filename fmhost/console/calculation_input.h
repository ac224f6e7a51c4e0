// Calculations read from a file or standard input, for texts longer than a
// shell argument allows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console_options.h"

namespace fmhost {

// The calculations of a file: each starts on a new line and goes on over the
// next lines while it is open (a parenthesis, bracket, text or comment, or an
// operator or ";" last on its line); a line holding only ";" ends one,
// unless it stands inside a text or comment. Blank lines between calculations are skipped; a CR before a line end
// is dropped. Or the whole content as one. None, with `error` set, when the
// file cannot be read.
std::optional<std::vector<std::string>> readCalculations(const InputFile &input, std::string &error);

// The same split, on content already read.
std::vector<std::string> splitCalculations(const std::string &content, bool whole);

} // namespace fmhost
