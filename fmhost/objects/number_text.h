// Numbers as FileMaker reads and writes them in text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fmhost {

// FileMaker reads a number out of any text by skipping what is not part of
// one: "abc12.5x" is 12.5, "a1b2" is 12, "-$3" is -3 (a minus before the
// first digit counts), the first point is the decimal point and later points
// are skipped. No digit at all gives none. Exponents are not read.
std::optional<double> parseLenientNumber(std::u16string_view text);
// The shortest text that reads back as the same number, with no exponent
// and no trailing zeros ("3", "-0.25"); "?" for a value that is not a number.
std::string formatNumber(double value);

} // namespace fmhost
