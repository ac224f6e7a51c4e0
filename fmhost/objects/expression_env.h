// A calculation environment and an argument vector. An environment is usable
// only once FileMaker has bound it to the current file: the driver does that
// for the environments it passes to functions and in its current-environment
// callback. A fresh environment that nobody bound answers "no file open".
// On a server every calculation runs in a session and a file; their ids are
// 0 where nobody set them.
#pragma once

#include <cstdint>
#include <vector>

namespace fmhost {

class Data;

struct ExprEnv {
  bool bound = false;
  uintptr_t sessionId = 0;
  uintptr_t fileId = 0;
};

struct DataVector {
  std::vector<const Data *> items;
};

} // namespace fmhost
