/*
 * Looks up FileMaker's session-id and file-id entries by name once, then asks both for a
 * calculation's environment; a missing entry, a null environment or any failing call gives the
 * default pair 0 and 0.
 */
#include "session_ids.h"

#include "platform.h"

namespace fm {

const SessionEntries &sessionEntries() {
  static const SessionEntries entries{
      reinterpret_cast<FMExprEnvIdProc>(platform::findFileMakerSymbol(kSessionIdName)),
      reinterpret_cast<FMExprEnvIdProc>(platform::findFileMakerSymbol(kFileIdName))};
  return entries;
}

CallSession callSession(const FMExprEnv *env, const SessionEntries &entries) {
  if (env == nullptr || entries.sessionId == nullptr || entries.fileId == nullptr) return {};
  FMCallError sessionRecord{kFMCallErrorVersion, kFMCallNoError};
  const uintptr_t sessionId = entries.sessionId(env, &sessionRecord);
  if (sessionRecord.code != kFMCallNoError) return {};
  // A fresh record for the second call, since each FM call expects version 1 and code 0 on entry.
  FMCallError fileRecord{kFMCallErrorVersion, kFMCallNoError};
  const uintptr_t fileId = entries.fileId(env, &fileRecord);
  if (fileRecord.code != kFMCallNoError) return {};
  return {sessionId, fileId};
}

} // namespace fm
