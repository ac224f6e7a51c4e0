// The session and file of a call's environment, through the stand-in's
// entries: answered when FileMaker has them, one shared session (0 and 0)
// when an entry is missing or a call fails.
#include <gtest/gtest.h>

#include "../fm_test_call.h"
#include "objects/api_session.h"
#include "objects/call_faults.h"
#include "objects/expression_env.h"
#include "objects/handles.h"
#include "session_ids.h"

namespace {

using fm::CallSession;
using fm::SessionEntries;

constexpr SessionEntries kStandIn{&FM_ExprEnv_SessionID, &FM_ExprEnv_FileID};

TEST(SessionIds, TheLookupFindsTheEntriesOfThisFileMaker) {
  EXPECT_EQ(fm::sessionEntries().sessionId, kStandIn.sessionId);
  EXPECT_EQ(fm::sessionEntries().fileId, kStandIn.fileId);
  fmhost::ExprEnv env;
  env.sessionId = 0x1234567;
  env.fileId = 9;
  EXPECT_EQ(fm::callSession(fmhost::handle(&env)), (CallSession{0x1234567, 9}));
}

TEST(SessionIds, AMissingEntryOrAFailedCallMeansOneSharedSession) {
  fmhost::ExprEnv env;
  env.sessionId = 41;
  env.fileId = 7;
  const FMExprEnv *handle = fmhost::handle(&env);
  struct Case {
    const char *what;
    SessionEntries entries;
    const char *failingCall; // failed once by the stand-in, or null
  };
  const Case cases[] = {
      {"before FileMaker 15", {nullptr, nullptr}, nullptr},
      {"no file entry", {kStandIn.sessionId, nullptr}, nullptr},
      {"no session entry", {nullptr, kStandIn.fileId}, nullptr},
      {"the session call fails", kStandIn, "FM_ExprEnv_SessionID"},
      {"the file call fails", kStandIn, "FM_ExprEnv_FileID"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failingCall != nullptr) fmhost::failCall(c.failingCall);
    EXPECT_EQ(fm::callSession(handle, c.entries), CallSession{});
    fmhost::clearCallFaults();
    EXPECT_EQ(fm::callSession(handle, kStandIn), (CallSession{41, 7})) << "the next call answers again";
  }
  EXPECT_EQ(fm::callSession(nullptr, kStandIn), CallSession{});
}

} // namespace
