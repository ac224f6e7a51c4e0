// Every FM_* entry runs its body through `guarded`, so no C++ exception (out
// of memory, mostly) ever unwinds into a plug-in.
#pragma once

#include <cstdio>
#include <exception>

#include "objects/live_objects.h"

namespace fmhost {

template <class Result, class Body> Result guarded(Result fallback, Body body) noexcept {
  try {
    return body();
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "fmhost: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "fmhost: unknown failure\n");
  }
  return fallback;
}

template <class Body> void guardedVoid(Body body) noexcept {
  guarded(0, [&] {
    body();
    return 0;
  });
}

// Creates an object for a plug-in and records it as live.
template <class Impl> Impl *handOut(ObjectKind kind, Impl *object) {
  trackObject(kind, object);
  return object;
}

// Frees an object a plug-in hands back, unless it is not a live one.
template <class Impl> void takeBack(ObjectKind kind, Impl *object, const char *call) {
  if (untrackObject(kind, object, call)) delete object;
}

} // namespace fmhost
