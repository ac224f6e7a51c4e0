// The built-in functions a FileMaker file offers that plug-in calls and the
// console need: containers and texts from files, dates and times, a few text
// and style functions, FieldType and ExecuteSQL. Get(), If() and Let() need
// their arguments unevaluated and live in the evaluator.
#pragma once

#include <string_view>
#include <vector>

#include "objects/data_value.h"

namespace fmhost {

struct HostFunction {
  int minArgs;
  int maxArgs;
  Data (*run)(const std::vector<Data> &args);
};

// By lower-case name; null when the file has no such function.
const HostFunction *findHostFunction(std::string_view lowerName);

// A container holding the file at `path`: a FILE stream with its bytes and
// an FNAM stream with its name. Throws CalcError when it cannot be read.
Container containerForFile(const std::string &path);

} // namespace fmhost
