// FM_FixPt_* and FM_DateTime_*.
#include "fm_library.h"
#include "objects/api_guard.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API FMFixPt *FM_CALL FM_FixPt_Constructor1(int32_t value, int32_t precision,
                                              FMCallError *error) {
  return fmCall<FMFixPt *>("FM_FixPt_Constructor1", error, nullptr, [&] {
    // The integer becomes a Decimal, and precision is passed to FixedPoint without any range
    // check.
    return handle(handOut(ObjectKind::FixPt, new FixedPoint(Decimal(value), precision)));
  });
}
FM_API void FM_CALL FM_FixPt_Delete(FMFixPt *number, FMCallError *error) {
  fmCallVoid("FM_FixPt_Delete", error,
             [&] { takeBack(ObjectKind::FixPt, impl(number), "FM_FixPt_Delete"); });
}
FM_API void FM_CALL FM_FixPt_AssignInt(FMFixPt *number, int32_t value, FMCallError *error) {
  // A null number is ignored.
  fmCallVoid("FM_FixPt_AssignInt", error, [&] {
    if (number != nullptr) impl(number)->assign(value);
  });
}
FM_API int32_t FM_CALL FM_FixPt_AsLong(const FMFixPt *number, FMCallError *error) {
  // A null number and a failed call both answer 0.
  return fmCall<int32_t>("FM_FixPt_AsLong", error, 0,
                         [&] { return number == nullptr ? 0 : impl(number)->asLong(); });
}
FM_API int64_t FM_CALL FM_FixPt_AsLong64(const FMFixPt *number, FMCallError *error) {
  return fmCall<int64_t>("FM_FixPt_AsLong64", error, 0, [&]() -> int64_t {
    // The 64-bit read follows the same rule: a null number gives 0.
    return number == nullptr ? 0 : impl(number)->asLong64();
  });
}
FM_API double FM_CALL FM_FixPt_AsFloat(const FMFixPt *number, FMCallError *error) {
  // A null number gives 0.0. Otherwise value() is returned as a double.
  return fmCall<double>("FM_FixPt_AsFloat", error, 0,
                        [&] { return number == nullptr ? 0 : impl(number)->value(); });
}

FM_API FMDateTime *FM_CALL FM_DateTime_Constructor1(FMCallError *error) {
  // The DateTime is tracked as live, so only FM_DateTime_Delete frees it.
  return fmCall<FMDateTime *>("FM_DateTime_Constructor1", error, nullptr,
                              [] { return handle(handOut(ObjectKind::DateTime, new DateTime())); });
}
FM_API void FM_CALL FM_DateTime_Delete(FMDateTime *dateTime, FMCallError *error) {
  fmCallVoid("FM_DateTime_Delete", error,
             [&] { takeBack(ObjectKind::DateTime, impl(dateTime), "FM_DateTime_Delete"); });
}
FM_API int32_t FM_CALL FM_DateTime_GetDaysSinceEpoch(const FMDateTime *dateTime,
                                                     FMCallError *error) {
  // A null handle gives 0, which cannot be told apart from day 0 itself.
  return fmCall<int32_t>("FM_DateTime_GetDaysSinceEpoch", error, 0,
                         [&] { return dateTime == nullptr ? 0 : impl(dateTime)->dayNumber(); });
}
FM_API void FM_CALL FM_DateTime_GetSecsSinceMidnight(const FMDateTime *dateTime, FMFixPt *out,
                                                     FMCallError *error) {
  fmCallVoid("FM_DateTime_GetSecsSinceMidnight", error, [&] {
    // The result is assigned into the caller's existing FixPt; nothing new is allocated. A null on
    // either side writes nothing.
    if (dateTime != nullptr && out != nullptr)
      impl(out)->assign(impl(dateTime)->secondsSinceMidnight());
  });
}
FM_API void FM_CALL FM_DateTime_GetSecondsSinceEpoch(const FMDateTime *dateTime, FMFixPt *out,
                                                     FMCallError *error) {
  fmCallVoid("FM_DateTime_GetSecondsSinceEpoch", error, [&] {
    // The caller's FixPt receives secondsSinceEpoch(); a null on either side leaves it unchanged.
    if (dateTime != nullptr && out != nullptr) impl(out)->assign(impl(dateTime)->secondsSinceEpoch());
  });
}
FM_API void FM_CALL FM_DateTime_SetNormalizedDate2(FMDateTime *dateTime, const FMFixPt *year,
                                                   const FMFixPt *month, const FMFixPt *day,
                                                   FMCallError *error) {
  fmCallVoid("FM_DateTime_SetNormalizedDate2", error, [&] {
    // Any null argument leaves dateTime unchanged, with no error.
    if (dateTime == nullptr || year == nullptr || month == nullptr || day == nullptr) return;
    // Each part is read through asLong and passed to setDate as year, month and day.
    impl(dateTime)->setDate(impl(year)->asLong(), impl(month)->asLong(), impl(day)->asLong());
  });
}
FM_API void FM_CALL FM_DateTime_SetNormalizedTime1(FMDateTime *dateTime, int64_t hour,
                                                   int16_t minute, int16_t second,
                                                   int32_t microsecond, FMCallError *error) {
  fmCallVoid("FM_DateTime_SetNormalizedTime1", error, [&] {
    // A null dateTime is ignored.
    if (dateTime == nullptr) return;
    // The time is flattened into one count of seconds. For example, hour 1, minute 2, second 3 and
    // microsecond 500000 give 3600 + 120 + 3 + 0.5 = 3723.5. The hour is converted to double
    // first, so a large int64 hour is not multiplied in integer arithmetic.
    impl(dateTime)->setTime(static_cast<double>(hour) * 3600.0 + minute * 60.0 + second +
                            microsecond / 1e6);
  });
}
FM_API void FM_CALL FM_DateTime_SetSecsSinceMidnight(FMDateTime *dateTime, const FMFixPt *secs,
                                                     FMCallError *error) {
  fmCallVoid("FM_DateTime_SetSecsSinceMidnight", error, [&] {
    if (dateTime == nullptr || secs == nullptr) return;
    // Whole days carry into the date, as with the normalised setters.
    impl(dateTime)->setTime(impl(secs)->value());
  });
}
