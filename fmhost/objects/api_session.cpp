// FM_ExprEnv_SessionID and FM_ExprEnv_FileID: which session and which file a
// calculation runs in.
#include "objects/api_session.h"

#include <stdexcept>

#include "objects/api_guard.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API uintptr_t FM_CALL FM_ExprEnv_SessionID(const FMExprEnv *env, FMCallError *error) {
  return fmCall<uintptr_t>("FM_ExprEnv_SessionID", error, 0, [&]() -> uintptr_t {
    // A null env throws, and fmCall turns that into kFMCallFailed with an answer of 0. Because 0
    // is also the session id when none is given, callers must check the record.
    if (env == nullptr) throw std::invalid_argument("no environment");
    return impl(env)->sessionId;
  });
}

FM_API uintptr_t FM_CALL FM_ExprEnv_FileID(const FMExprEnv *env, FMCallError *error) {
  return fmCall<uintptr_t>("FM_ExprEnv_FileID", error, 0, [&]() -> uintptr_t {
    // A null env is handled the same way: the record fails and the answer is 0, which is also the
    // default file id.
    if (env == nullptr) throw std::invalid_argument("no environment");
    return impl(env)->fileId;
  });
}
