// The error record every FM_* call carries: the stand-in refuses a call
// without one or with one of another version, and fails the calls a test
// asks it to fail, the way FileMaker reports a failed call.
#include <gtest/gtest.h>

#include <functional>

#include "../fm_test_call.h"
#include "app/host_state.h"
#include "objects/api_session.h"
#include "objects/call_faults.h"
#include "objects/handles.h"
#include "objects/live_objects.h"

namespace fmhost {
namespace {

// Fixture that resets the process-wide HostState singleton both before and after each test, so
// whatever one test leaves in that shared state cannot reach the next one.
class ErrorRecordTest : public ::testing::Test {
protected:
  void SetUp() override { HostState::instance().reset(); }
  void TearDown() override { HostState::instance().reset(); }
};

// Each case wraps one FM_* entry in a lambda that takes the error record, so the same call can be
// made with no record, with version 0 and with version 2. The expectations inside the lambdas hold
// for all three refused calls: FM_Text_GetSize answers 0, FM_Data_Constructor1 answers nullptr,
// and FM_Data_SetAsText answers nonzero.
TEST_F(ErrorRecordTest, ACallWithoutARecordOrWithAnotherVersionFailsAndIsReported) {
  Text text = Text::fromUtf8("abc");
  Data data;
  ExprEnv env;
  // A nonzero session id makes the expected 0 from a refused FM_ExprEnv_SessionID meaningful,
  // since it cannot come from reading the environment.
  env.sessionId = 5;
  struct Case {
    const char *call;
    std::function<void(FMCallError *)> make;
  };
  const Case cases[] = {
      {"FM_Text_GetSize", [&](FMCallError *record) { EXPECT_EQ(FM_Text_GetSize(handle(&text), record), 0u); }},
      {"FM_Text_AssignUnicode",
       [&](FMCallError *record) { FM_Text_AssignUnicode(handle(&text), reinterpret_cast<const FMUniChar *>(u"x"), record); }},
      {"FM_Data_Constructor1", [&](FMCallError *record) { EXPECT_EQ(FM_Data_Constructor1(record), nullptr); }},
      {"FM_Data_SetAsText",
       [&](FMCallError *record) { EXPECT_NE(FM_Data_SetAsText(handle(&data), handle(&text), nullptr, kDTText, record), 0); }},
      {"FM_ExprEnv_SessionID", [&](FMCallError *record) { EXPECT_EQ(FM_ExprEnv_SessionID(handle(&env), record), 0u); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    // Violations accumulate across calls, so the log is cleared for each case. The comparison
    // below then expects exactly this case's three messages, in call order.
    clearRecordViolations();
    // With a null record there is nowhere to write a code, so the only trace of the refusal is the
    // "no error record" violation.
    c.make(nullptr);
    // The fields are {version, code}. Both version 0 and version 2 are refused, yet kFMCallFailed
    // is still written into the record.
    FMCallError unversioned{0, 0};
    c.make(&unversioned);
    EXPECT_EQ(unversioned.code, kFMCallFailed);
    FMCallError later{2, 0};
    c.make(&later);
    EXPECT_EQ(later.code, kFMCallFailed);
    EXPECT_EQ(recordViolations(), (std::vector<std::string>{std::string(c.call) + ": no error record",
                                                            std::string(c.call) + ": error record of version 0",
                                                            std::string(c.call) + ": error record of version 2"}));
  }
  // These checks run after all cases, so they cover every refused call, the constructor included:
  // nothing was changed and no object was left alive.
  EXPECT_EQ(text.toUtf8(), "abc") << "a refused call changes nothing";
  EXPECT_TRUE(data.isEmpty());
  EXPECT_EQ(totalLiveCount(), 0u);
}

// The count given to failCall is zero-based. With 1, the first FM_Data_SetAsText call (index 0)
// succeeds, the second (index 1) fails, and the third works again. Only calls to the named entry
// are counted: the FM_Text_GetSize call made first does not shift the index.
TEST_F(ErrorRecordTest, ATestCanFailTheNthCallOfAChosenEntryWithCodeTwo) {
  Data data;
  const Text first = Text::fromUtf8("one"), second = Text::fromUtf8("two"), third = Text::fromUtf8("three");
  failCall("FM_Data_SetAsText", 1);
  auto set = [&](const Text &text) {
    // Each call gets a fresh record set to kFMCallNoError, so a kFMCallFailed that comes back can
    // only come from this call.
    FMCallError record{kFMCallErrorVersion, kFMCallNoError};
    FM_Data_SetAsText(handle(&data), handle(&text), nullptr, kDTText, &record);
    return record.code;
  };
  EXPECT_EQ(fmCall(FM_Text_GetSize, handle(&first)), 3u) << "other calls are not affected";
  EXPECT_EQ(set(first), kFMCallNoError);
  EXPECT_EQ(set(second), kFMCallFailed);
  EXPECT_EQ(data.asText().toUtf8(), "one") << "the failed call changed nothing";
  EXPECT_EQ(set(third), kFMCallNoError) << "one failure, then the entry works again";
  EXPECT_EQ(data.asText().toUtf8(), "three");
  // The requested failure shows only in the record's code and is not logged as a record violation.
  EXPECT_TRUE(recordViolations().empty());
}

// One DateTime carries both a date and a time (13*3600 + 45*60 + 59 = 49559 seconds). The setter's
// type argument decides what Data keeps: the date alone prints "3/14/2021", the time alone
// "13:45:59", and a timestamp prints both.
TEST_F(ErrorRecordTest, DateTimeSettersStoreTheNativeTypeTheyAreGiven) {
  DateTime moment;
  moment.setDate(2021, 3, 14);
  moment.setTime(13 * 3600 + 45 * 60 + 59);
  Data value;
  fmCall(FM_Data_SetAsDate, handle(&value), handle(&moment), int32_t{kDTDate});
  EXPECT_EQ(value.type(), kDTDate);
  EXPECT_EQ(value.asText().toUtf8(), "3/14/2021");
  fmCall(FM_Data_SetAsTime, handle(&value), handle(&moment), int32_t{kDTTime});
  EXPECT_EQ(value.type(), kDTTime);
  EXPECT_EQ(value.asText().toUtf8(), "13:45:59");
  fmCall(FM_Data_SetAsTimeStamp, handle(&value), handle(&moment), int32_t{kDTTimeStamp});
  EXPECT_EQ(value.type(), kDTTimeStamp);
  EXPECT_EQ(value.asText().toUtf8(), "3/14/2021 13:45:59");

  // Passing kDTText to a date-time setter fails the call with kFMCallFailed and leaves the earlier
  // kDTTimeStamp value in place.
  FMCallError record{kFMCallErrorVersion, kFMCallNoError};
  FM_Data_SetAsTimeStamp(handle(&value), handle(&moment), kDTText, &record);
  EXPECT_EQ(record.code, kFMCallFailed) << "a text is no date-time type";
  EXPECT_EQ(value.type(), kDTTimeStamp);
}

// AsLong clamps to the int32 range and AsLong64 to the int64 range, and both drop the fraction
// toward zero. For example, -5000000000.7 reads as INT32_MIN and -5000000000, 42.9 reads as 42,
// and ±1e30 reads as the limits of each type.
TEST_F(ErrorRecordTest, NumbersReadAs64BitsKeepWhat32BitsCannot) {
  const struct {
    double value;
    int32_t asLong;
    int64_t asLong64;
  } cases[] = {{63751412759.0, INT32_MAX, 63751412759LL},
               {-5000000000.7, INT32_MIN, -5000000000LL},
               {1e30, INT32_MAX, INT64_MAX},
               {-1e30, INT32_MIN, INT64_MIN},
               {42.9, 42, 42}};
  for (const auto &c : cases) {
    const FixedPoint number(c.value);
    EXPECT_EQ(fmCall(FM_FixPt_AsLong, handle(&number)), c.asLong) << c.value;
    EXPECT_EQ(fmCall(FM_FixPt_AsLong64, handle(&number)), c.asLong64) << c.value;
  }
}

} // namespace
} // namespace fmhost
