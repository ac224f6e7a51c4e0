// Evaluates FileMaker calculations for an environment: literals, operators,
// the file's built-in functions, field references and every external
// function that plug-ins registered, called the way FileMaker calls them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "objects/data_value.h"
#include "objects/expression_env.h"

namespace fmhost {

// Returns FileMaker's error code; `result` receives the value only on success.
// `reason`, when given, receives the failure in words.
int16_t evaluateCalculation(const ExprEnv &env, std::u16string_view source, Data &result,
                            std::string *reason = nullptr);

} // namespace fmhost
