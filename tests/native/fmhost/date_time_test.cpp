/*
 * Checks day-number arithmetic, where 1 January of year 1 is day 1 and out-of-range months and
 * days roll over. It also checks that the DateTime API splits a value into days and seconds since
 * midnight.
 */
#include <gtest/gtest.h>

#include "../fm_test_call.h"
#include "objects/date_time.h"

namespace fmhost {
namespace {

TEST(DateTimeTest, DayNumbersCountFromFirstJanuaryOfYearOne) {
  struct Case {
    int64_t year, month, day;
    int64_t dayNumber;
  };
  // 2000 is a leap year, so 29 February (730179) is the day before 1 March (730180). Month 0 and
  // day 0 step backward just as month 13 steps forward.
  const Case cases[] = {
      {1, 1, 1, 1},
      {1970, 1, 1, 719163},
      {1969, 12, 31, 719162},
      {2000, 3, 1, 730180},
      {2000, 2, 29, 730179},
      {2020, 13, 1, dayNumberFromCivil(2021, 1, 1)}, // month 13 rolls into the next year
      {2024, 3, 0, dayNumberFromCivil(2024, 2, 29)}, // day 0 is the day before the 1st
      {2024, 0, 15, dayNumberFromCivil(2023, 12, 15)},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(dayNumberFromCivil(c.year, c.month, c.day), c.dayNumber)
        << c.year << "-" << c.month << "-" << c.day;
  }
  // Each day number survives a trip to a civil date and back. 59 and 60 are 28 February and 1
  // March of year 1, which has no leap day.
  for (int64_t day : {1, 59, 60, 719163, 730179, 738000, 3652059}) {
    const CivilDate civil = civilFromDayNumber(day);
    EXPECT_EQ(dayNumberFromCivil(civil.year, civil.month, civil.day), day);
  }
  EXPECT_EQ(civilFromDayNumber(730179), (CivilDate{2000, 2, 29}));
}

TEST(DateTimeApiTest, SecondsSinceEpochAreDaysTimesADayPlusTimeOfDay) {
  FMDateTime *value = fmCall(FM_DateTime_Constructor1);
  FMFixPt *year = fmCall(FM_FixPt_Constructor1, 1970, 16);
  FMFixPt *month = fmCall(FM_FixPt_Constructor1, 1, 16);
  FMFixPt *day = fmCall(FM_FixPt_Constructor1, 1, 16);
  FMFixPt *out = fmCall(FM_FixPt_Constructor1, 0, 16);
  fmCall(FM_DateTime_SetNormalizedDate2, value, year, month, day);
  // The arguments are hours, minutes, seconds and microseconds, which is why 500000 later adds
  // half a second.
  fmCall(FM_DateTime_SetNormalizedTime1, value, 0, 0, 1, 0);
  fmCall(FM_DateTime_GetSecondsSinceEpoch, value, out);
  EXPECT_EQ(fmCall(FM_FixPt_AsFloat, out), 62135683201.0); // the hosted side's offset plus one second
  EXPECT_EQ(fmCall(FM_DateTime_GetDaysSinceEpoch, value), 719163);

  // 25 hours is one day and one hour, giving 3600.5 seconds past midnight on day 719164.
  fmCall(FM_DateTime_SetNormalizedTime1, value, 25, 0, 0, 500000); // carries a day
  fmCall(FM_DateTime_GetSecsSinceMidnight, value, out);
  EXPECT_EQ(fmCall(FM_FixPt_AsFloat, out), 3600.5);
  EXPECT_EQ(fmCall(FM_DateTime_GetDaysSinceEpoch, value), 719164);

  for (FMFixPt *n : {year, month, day, out}) fmCall(FM_FixPt_Delete, n);
  fmCall(FM_DateTime_Delete, value);
}

} // namespace
} // namespace fmhost
