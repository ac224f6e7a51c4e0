/*
 * Exercises Data, the calculation value. The tests read text as numbers, print numbers and times,
 * and parse dates, times and timestamps along with their error codes. They also cover empty values
 * of every type, containers read as their file name, and FixedPoint's integer conversion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "../fm_test_call.h"
#include "objects/data_value.h"
#include "objects/error_codes.h"
#include "objects/file_name_stream.h"
#include "objects/fixed_point.h"
#include "objects/number_text.h"

namespace fmhost {
namespace {

// Sets the value from text as the given type and checks the returned error code against the
// expected one. It returns the value whether or not the parse succeeded.
Data fromText(std::string_view text, int32_t type, int16_t expectedError = 0) {
  Data value;
  EXPECT_EQ(value.setFromText(Text::fromUtf8(text), type), expectedError) << text;
  return value;
}

// Only digits and the first decimal point count, and a minus counts only before the first digit.
// So "1.2.3" gives 1.23, "12-3" gives 123, and "-$3" gives -3.
TEST(DataValueTest, TextReadsAsANumberIgnoringWhatIsNoDigit) {
  const std::pair<const char *, double> cases[] = {
      {"42", 42},   {"abc12.5x", 12.5}, {"a1b2", 12}, {"-$3", -3}, {"1.2.3", 1.23},
      {".5", 0.5},  {"12-3", 123},      {"", 0},      {"abc", 0},
  };
  for (const auto &[text, number] : cases) {
    Data value;
    value.setText(Text::fromUtf8(text));
    EXPECT_EQ(value.asNumber().value(), number) << text;
  }
  // Setting digitless text as a number gives an empty value, whereas asNumber on such text gives
  // 0.
  EXPECT_TRUE(fromText("no digits", kDTNumber).isEmpty());
}

TEST(DataValueTest, NumbersPrintWithoutExponentOrTrailingZeros) {
  // 1e15 prints every digit, -0.0 prints without its sign, and NaN prints as "?".
  const std::pair<double, const char *> cases[] = {
      {3, "3"}, {-0.25, "-0.25"}, {1e15, "1000000000000000"}, {123456.5, "123456.5"},
      {-0.0, "0"}, {std::nan(""), "?"},
  };
  for (const auto &[number, text] : cases) {
    Data value;
    value.setNumber(number);
    EXPECT_EQ(value.asText().toUtf8(), text);
  }
}

TEST(DataValueTest, DatesTimesAndTimestampsConvertBothWays) {
  const Data date = fromText("1/31/2024", kDTDate);
  EXPECT_EQ(date.type(), kDTDate);
  EXPECT_EQ(date.asText().toUtf8(), "1/31/2024");
  EXPECT_EQ(date.asNumber().value(), dayNumberFromCivil(2024, 1, 31));
  EXPECT_EQ(fromText("2024-01-31", kDTDate).asDate().dayNumber(), date.asDate().dayNumber());

  const Data time = fromText("1:05:09 PM", kDTTime);
  EXPECT_EQ(time.asText().toUtf8(), "13:05:09");
  // 1 PM is hour 13, so the value is 13 × 3600 + 5 × 60 + 9 = 47109 seconds.
  EXPECT_EQ(time.asNumber().value(), 47109);
  EXPECT_EQ(time.asDate().secondsSinceMidnight(), 47109); // the time of day survives a date read

  const Data stamp = fromText("1/1/1970 0:00:01", kDTTimeStamp);
  // A timestamp's seconds are its day number times 86400 plus the time of day: 719163 × 86400 + 1
  // = 62135683201.
  EXPECT_EQ(stamp.asNumber().value(), 62135683201.0);
  EXPECT_EQ(stamp.asText().toUtf8(), "1/1/1970 0:00:01");

  Data number;
  number.setNumber(719163);
  EXPECT_EQ(number.asDate().dayNumber(), 719163); // a number read as a date is a day number
  EXPECT_EQ(number.asTimestamp().secondsSinceEpoch(), 719163); // and as a timestamp, seconds

  // Invalid input is refused and leaves the value as it was.
  Data kept = date;
  // February 2024 has 29 days, and 25:61 is out of range. Type 99 matches no kDT constant, so the
  // code is kInvalidArgument.
  EXPECT_EQ(kept.setFromText(Text::fromUtf8("2/30/2024"), kDTDate), error::kInvalidDate);
  EXPECT_EQ(kept.setFromText(Text::fromUtf8("25:61"), kDTTime), error::kInvalidTime);
  EXPECT_EQ(kept.setFromText(Text::fromUtf8("x"), 99), error::kInvalidArgument);
  EXPECT_EQ(kept.asText().toUtf8(), "1/31/2024");
}

TEST(DataValueTest, DigitsBeyondADoubleAreRefusedNotOverflowed) {
  // Four hundred nines exceed the largest double, so each parse reports an invalid date or time
  // instead of yielding a value. The timestamp case reports kInvalidDate even though it is its
  // hour that overflows.
  const std::string nines(400, '9');
  const std::tuple<std::string, int32_t, int16_t> cases[] = {
      {"1/1/" + nines, kDTDate, error::kInvalidDate},
      {nines + "/1/2024", kDTDate, error::kInvalidDate},
      {"2024-99999999999999999999-1", kDTDate, error::kInvalidDate},
      {nines + ":00", kDTTime, error::kInvalidTime},
      {nines + ":00 PM", kDTTime, error::kInvalidTime},
      {"1/1/2024 " + nines + ":00", kDTTimeStamp, error::kInvalidDate},
  };
  for (const auto &[text, type, code] : cases) fromText(text, type, code);
}

TEST(DataValueTest, HugeAndNegativeTimesPrintTheirSignOnce) {
  // 1.08e19 seconds is 1.08e19 / 3600 = 3e15 hours. -3661.5 is one hour, one minute and 1.5
  // seconds, written with a single leading minus.
  const std::pair<double, const char *> cases[] = {
      {1.08e19, "3000000000000000:00:00"},
      {-1.08e19, "-3000000000000000:00:00"},
      {-1, "-0:00:01"},
      {-3661.5, "-1:01:01.5"},
      {std::numeric_limits<double>::infinity(), "?"},
      {std::nan(""), "?"},
  };
  for (const auto &[seconds, text] : cases) {
    Data value;
    value.setTime(seconds);
    EXPECT_EQ(value.asText().toUtf8(), text) << seconds;
  }
}

TEST(DataValueTest, EmptyIsEmptyForEveryType) {
  // An empty string parses without error as each type, and the result reads as empty text, as zero
  // and as timestamp zero.
  for (int32_t type : {kDTText, kDTNumber, kDTDate, kDTTime, kDTTimeStamp}) {
    const Data value = fromText("", type);
    EXPECT_TRUE(value.isEmpty()) << type;
    EXPECT_EQ(value.asText().size(), 0u) << type;
    EXPECT_EQ(value.asNumber().value(), 0) << type;
    EXPECT_EQ(value.asTimestamp().secondsSinceEpoch(), 0) << type;
  }
  EXPECT_TRUE(Data().isEmpty());
  // A default-constructed Data is empty and has type kDTInvalid, not text.
  EXPECT_EQ(Data().type(), kDTInvalid);
}

TEST(DataValueTest, AContainerReadsAsItsFileName) {
  Container container;
  container.add(QuadChar::fromString("FILE"), {1, 2, 3});
  Data value;
  value.setContainer(container, true);
  // With only a FILE stream there is no name to show. setContainer is called again after FNAM is
  // added, and only then does the name appear.
  EXPECT_EQ(value.asText().toUtf8(), ""); // no name stream yet
  container.add(QuadChar::fromString("FNAM"), encodeFileNameStream(u"report.docx"));
  value.setContainer(container, true);
  // The Data object's address is passed as an FMData handle, and its native type through the API
  // is kDTBinary.
  EXPECT_EQ(fmCall(FM_Data_GetNativeType, reinterpret_cast<const FMData *>(&value)), kDTBinary);
  EXPECT_EQ(value.asText().toUtf8(), "report.docx");
}

TEST(FixedPointTest, AsLongTruncatesTowardZeroAndSaturates) {
  const std::pair<double, int32_t> cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {3e10, std::numeric_limits<int32_t>::max()},
      {-3e10, std::numeric_limits<int32_t>::min()},
      {std::nan(""), 0},
  };
  // Values beyond int32 clamp to its limits instead of wrapping, and NaN gives 0.
  for (const auto &[value, expected] : cases) EXPECT_EQ(FixedPoint(value).asLong(), expected) << value;
  // The second argument keeps that many decimal places, so one third becomes 0.33.
  EXPECT_EQ(FixedPoint(1.0 / 3, 2).value(), 0.33);
}

} // namespace
} // namespace fmhost
