// Which server session and file a call's calculation runs in. FileMaker 15
// and later answer both for the call's environment; where the entries are
// missing (earlier releases) or a call fails, every call belongs to one
// shared session, 0 and 0.
#pragma once

#include "fm_plugin.h"

#include <cstdint>

namespace fm {

struct CallSession {
  uintptr_t sessionId = 0;
  uintptr_t fileId = 0;
  bool operator==(const CallSession &) const = default;
};

struct SessionEntries {
  FMExprEnvIdProc sessionId = nullptr;
  FMExprEnvIdProc fileId = nullptr;
};

// The entries this FileMaker's library offers, looked up once.
const SessionEntries &sessionEntries();

// The session and file of `env`, asked through `entries`; 0 and 0 unless both
// entries are there and both calls succeed.
CallSession callSession(const FMExprEnv *env, const SessionEntries &entries = sessionEntries());

} // namespace fm
