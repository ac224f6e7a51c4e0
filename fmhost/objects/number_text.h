// Numbers as FileMaker reads and writes them in text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "objects/decimal.h"

namespace fmhost {

// FileMaker reads a number out of any text by skipping what is not part of
// one: "abc12.5x" is 12.5, "a1b2" is 12, "-$3" is -3 (a minus before the
// first digit counts), the first point is the decimal point and later points
// are skipped. No digit at all gives none. Exponents are not read. Every
// digit is kept, however many there are.
std::optional<Decimal> parseLenientNumber(std::u16string_view text);
// No exponent and no trailing zeros ("3", "-0.25"); "?" for a value that is
// not a number. A double is written as the shortest decimal that reads back
// as the same double.
std::string formatNumber(const Decimal &value);
std::string formatNumber(double value);

} // namespace fmhost
