// Every FM_* entry runs its body through `fmCall`: it checks the call's error
// record, makes the failures a test asked for, and turns a C++ exception into
// the record's code (1 out of memory, 2 anything else), so that nothing ever
// unwinds into a plug-in.
#pragma once

#include <cstdio>
#include <exception>
#include <new>

#include "objects/call_faults.h"
#include "objects/live_objects.h"

namespace fmhost {

template <class Result, class Body>
Result fmCall(const char *call, FMCallError *record, Result fallback, Body body) noexcept {
  if (!acceptRecord(call, record)) return fallback;
  if (takeCallFault(call)) {
    record->code = kFMCallFailed;
    return fallback;
  }
  try {
    return body();
  } catch (const std::bad_alloc &) {
    record->code = kFMCallOutOfMemory;
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "fmhost: %s: %s\n", call, failure.what());
    record->code = kFMCallFailed;
  } catch (...) {
    std::fprintf(stderr, "fmhost: %s: unknown failure\n", call);
    record->code = kFMCallFailed;
  }
  return fallback;
}

template <class Body> void fmCallVoid(const char *call, FMCallError *record, Body body) noexcept {
  fmCall(call, record, 0, [&] {
    body();
    return 0;
  });
}

// For the stand-in's own entries that carry no error record (the callbacks
// of the call block): a C++ exception becomes `fallback`.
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
