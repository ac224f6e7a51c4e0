// FileMaker's date-time: a day number counted from FileMaker's epoch
// (1 January of year 1 is day 1, so 1 January 1970 is day 719163) and the
// seconds since midnight, with a fraction for microseconds.
#pragma once

#include <cstdint>

namespace fmhost {

constexpr int32_t kUnixEpochDay = 719163;

struct CivilDate {
  int64_t year;
  int32_t month; // 1..12
  int32_t day;   // 1..31
  bool operator==(const CivilDate &) const = default;
};

// Calendar arithmetic on the proleptic Gregorian calendar. Out-of-range
// months and days roll over, as FileMaker's Date() does: month 13 of 2020 is
// January 2021, day 0 is the last day of the previous month.
int64_t dayNumberFromCivil(int64_t year, int64_t month, int64_t day);
CivilDate civilFromDayNumber(int64_t dayNumber);

class DateTime {
public:
  int32_t dayNumber() const { return day_; }
  double secondsSinceMidnight() const { return seconds_; }
  double secondsSinceEpoch() const { return static_cast<double>(day_) * 86400.0 + seconds_; }

  void setDate(int64_t year, int64_t month, int64_t day);
  void setDayNumber(int32_t day) { day_ = day; }
  // Whole days in the time carry into the date, negative times borrow from it.
  void setTime(double secondsSinceMidnight);
  void setSecondsSinceEpoch(double seconds);

  bool operator==(const DateTime &) const = default;

private:
  int32_t day_ = 0;
  double seconds_ = 0;
};

} // namespace fmhost
