// How the calculation engine reports a failure internally; it never leaves
// the engine: FM_ExprEnv_Evaluate turns it into the error code.
#pragma once

#include <cstdint>
#include <string>

namespace fmhost {

struct CalcError {
  int16_t code;
  std::string detail;
};

} // namespace fmhost
