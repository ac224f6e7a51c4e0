/*
 * Converts between civil dates and FileMaker day numbers, and keeps a DateTime as a day number
 * plus seconds. setTime folds whole days of its seconds into the day number, so seconds_ stays
 * from 0 up to below 86400.
 */
#include "objects/date_time.h"

#include <cmath>
#include <limits>

namespace fmhost {

namespace {

int32_t clampDay(int64_t day) {
  if (day > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (day < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(day);
}

// Rounds toward negative infinity, unlike C++ division: floorDiv(-1, 12) is -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

// Days since 1970-01-01 by the well-known era arithmetic (400-year cycles),
// moved to FileMaker's day numbering.
int64_t dayNumberFromCivil(int64_t year, int64_t month, int64_t day) {
  // Keep absurd inputs from overflowing the arithmetic below.
  constexpr int64_t kLimit = 100'000'000;
  if (year > kLimit || year < -kLimit || month > kLimit || month < -kLimit)
    return year > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
  const int64_t monthIndex = month - 1;
  // Out-of-range months are normalized: month 13 of 2023 becomes month 1 of 2024, and month 0
  // becomes December of the year before.
  year += floorDiv(monthIndex, 12);
  month = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t unixDays = era * 146097 + doe - 719468;
  // day is added without a range check, so day 32 of January lands on February 1.
  return unixDays + kUnixEpochDay + (day - 1);
}

CivilDate civilFromDayNumber(int64_t dayNumber) {
  const int64_t z = dayNumber - kUnixEpochDay + 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {year, static_cast<int32_t>(month), static_cast<int32_t>(day)};
}

void DateTime::setDate(int64_t year, int64_t month, int64_t day) {
  day_ = clampDay(dayNumberFromCivil(year, month, day));
}

void DateTime::setTime(double secondsSinceMidnight) {
  if (!std::isfinite(secondsSinceMidnight)) secondsSinceMidnight = 0;
  // Negative seconds borrow from the day: -1 gives days -1, seconds_ 86399 and a day number one
  // lower.
  const double days = std::floor(secondsSinceMidnight / 86400.0);
  seconds_ = secondsSinceMidnight - days * 86400.0;
  day_ = clampDay(static_cast<int64_t>(day_) + static_cast<int64_t>(std::fmax(-1e12, std::fmin(1e12, days))));
}

void DateTime::setSecondsSinceEpoch(double seconds) {
  // The day is reset first so the whole count is measured from day 0 rather than from the previous
  // date.
  day_ = 0;
  setTime(seconds);
}

} // namespace fmhost
