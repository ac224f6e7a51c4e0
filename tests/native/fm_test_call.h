// Calls an FM_* entry the way a well-behaved plug-in does: with a fresh error
// record, checked afterwards. A test that expects no failure of the library
// gets one loudly: the process stops and names the call.
#pragma once

#include "fm_library.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

template <class Function, class... Args> auto fmCall(Function function, Args... args) {
  FMCallError record{kFMCallErrorVersion, kFMCallNoError};
  auto check = [&] {
    if (record.code != kFMCallNoError) {
      std::fprintf(stderr, "an FM_* call failed unexpectedly with code %d\n", static_cast<int>(record.code));
      std::abort();
    }
  };
  if constexpr (std::is_void_v<std::invoke_result_t<Function, Args..., FMCallError *>>) {
    function(args..., &record);
    check();
  } else {
    auto result = function(args..., &record);
    check();
    return result;
  }
}
