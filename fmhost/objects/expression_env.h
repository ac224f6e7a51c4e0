// A calculation environment and an argument vector. An environment is usable
// only once FileMaker has bound it to the current file: the driver does that
// for the environments it passes to functions and in its current-environment
// callback. A fresh environment that nobody bound answers "no file open".
#pragma once

#include <cstdint>
#include <vector>

namespace fmhost {

class Data;

struct ExprEnv {
  bool bound = false;
};

struct DataVector {
  std::vector<const Data *> items;
};

} // namespace fmhost
