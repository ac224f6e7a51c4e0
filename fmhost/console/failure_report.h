// How the console words a failed calculation, and where it finds the
// plug-in's own account of its last failure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/host_state.h"

namespace fmhost {

// "error CODE in EXPR: REASON", the calculation shortened to one short line.
std::string failureLine(const std::string &expression, int code, const std::string &reason);

// The registered function, without arguments, whose name ends in "LastError".
std::optional<std::string> lastErrorFunction(const std::vector<RegisteredFunction> &functions);

} // namespace fmhost
