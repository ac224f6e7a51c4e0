// Recursive-descent parser of FileMaker calculations. Precedence, loosest
// first: or, xor, and, not, comparisons (= <> < > <= >=), &, + -, * /,
// unary minus, ^.
#pragma once

#include <string_view>

#include "calc/syntax_tree.h"

namespace fmhost {

// Throws CalcError with FileMaker's syntax error codes.
NodePtr parseCalculation(std::u16string_view source);

} // namespace fmhost
