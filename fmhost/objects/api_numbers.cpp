// FM_FixPt_* and FM_DateTime_*.
#include "fm_plugin.h"
#include "objects/api_guard.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API FMFixPt *FM_CALL FM_FixPt_Constructor1(int32_t value, int32_t precision) {
  return guarded<FMFixPt *>(nullptr, [&] {
    return handle(handOut(ObjectKind::FixPt, new FixedPoint(value, precision)));
  });
}
FM_API void FM_CALL FM_FixPt_Delete(FMFixPt *number) {
  guardedVoid([&] { takeBack(ObjectKind::FixPt, impl(number), "FM_FixPt_Delete"); });
}
FM_API void FM_CALL FM_FixPt_AssignInt(FMFixPt *number, int32_t value) {
  if (number != nullptr) impl(number)->assign(value);
}
FM_API int32_t FM_CALL FM_FixPt_AsLong(const FMFixPt *number) {
  return number == nullptr ? 0 : impl(number)->asLong();
}
FM_API double FM_CALL FM_FixPt_AsFloat(const FMFixPt *number) {
  return number == nullptr ? 0 : impl(number)->value();
}

FM_API FMDateTime *FM_CALL FM_DateTime_Constructor1() {
  return guarded<FMDateTime *>(nullptr,
                               [] { return handle(handOut(ObjectKind::DateTime, new DateTime())); });
}
FM_API void FM_CALL FM_DateTime_Delete(FMDateTime *dateTime) {
  guardedVoid([&] { takeBack(ObjectKind::DateTime, impl(dateTime), "FM_DateTime_Delete"); });
}
FM_API int32_t FM_CALL FM_DateTime_GetDaysSinceEpoch(const FMDateTime *dateTime) {
  return dateTime == nullptr ? 0 : impl(dateTime)->dayNumber();
}
FM_API void FM_CALL FM_DateTime_GetSecsSinceMidnight(const FMDateTime *dateTime, FMFixPt *out) {
  if (dateTime != nullptr && out != nullptr) impl(out)->assign(impl(dateTime)->secondsSinceMidnight());
}
FM_API void FM_CALL FM_DateTime_GetSecondsSinceEpoch(const FMDateTime *dateTime, FMFixPt *out) {
  if (dateTime != nullptr && out != nullptr) impl(out)->assign(impl(dateTime)->secondsSinceEpoch());
}
FM_API void FM_CALL FM_DateTime_SetNormalizedDate2(FMDateTime *dateTime, const FMFixPt *year,
                                                   const FMFixPt *month, const FMFixPt *day) {
  if (dateTime == nullptr || year == nullptr || month == nullptr || day == nullptr) return;
  impl(dateTime)->setDate(impl(year)->asLong(), impl(month)->asLong(), impl(day)->asLong());
}
FM_API void FM_CALL FM_DateTime_SetNormalizedTime1(FMDateTime *dateTime, int64_t hour,
                                                   int16_t minute, int16_t second,
                                                   int32_t microsecond) {
  if (dateTime == nullptr) return;
  impl(dateTime)->setTime(static_cast<double>(hour) * 3600.0 + minute * 60.0 + second +
                          microsecond / 1e6);
}
FM_API void FM_CALL FM_DateTime_SetSecsSinceMidnight(FMDateTime *dateTime, const FMFixPt *secs) {
  if (dateTime == nullptr || secs == nullptr) return;
  // Whole days carry into the date, as with the normalised setters.
  impl(dateTime)->setTime(impl(secs)->value());
}
