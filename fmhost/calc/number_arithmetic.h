// The arithmetic of calculations on FileMaker's decimal numbers. Sums,
// differences and products are exact; a quotient, and a power that is not
// exact, is rounded to the precision (digits after the point). Every result
// keeps at most 400 significant digits and 400 after the point; one with more
// than 400 digits before the point is out of range and throws CalcError, as
// does a division by zero.
#pragma once

#include <cstdint>
#include <string_view>

#include "objects/decimal.h"

namespace fmhost {

// `op` is one of + - * / ^.
Decimal calculate(std::string_view op, const Decimal &left, const Decimal &right, int32_t precision);

} // namespace fmhost
