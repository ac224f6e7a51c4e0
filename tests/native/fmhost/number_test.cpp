// FileMaker's numbers in the stand-in: exact decimals in text and in the
// FM_FixPt_* calls a plug-in reads them through.
#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <limits>
#include <string>

#include "../fm_test_call.h"
#include "objects/data_value.h"
#include "objects/decimal.h"
#include "objects/handles.h"

namespace fmhost {
namespace {

// Parses the text and reports a parse failure as a test failure. It then answers notANumber so
// that the caller's expectation still runs.
Decimal decimal(const std::string &text) {
  const auto value = Decimal::fromText(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal::notANumber());
}

const std::string kFourHundredNines(400, '9');

// Printing normalizes the number. Fraction zeros, leading zeros and a bare point are dropped
// ("-0.250" gives "-0.25", "000120" gives "120", "7." gives "7"). A missing whole digit gets a 0
// (".5" gives "0.5"), and "-0" prints as "0". Exponents, a plus sign, spaces, lone signs or
// points, and a second point are all rejected.
TEST(DecimalTest, TextRoundTripsKeepEveryDigit) {
  const std::string longFraction = "-0." + std::string(399, '0') + "1";
  const std::pair<std::string, std::string> cases[] = {
      {"12345678901234567890", "12345678901234567890"},
      {kFourHundredNines, kFourHundredNines},
      {longFraction, longFraction},
      {"-0.250", "-0.25"},
      {".5", "0.5"},
      {"7.", "7"},
      {"000120", "120"},
      {"-0", "0"},
      {"0.000001", "0.000001"},
  };
  for (const auto &[text, printed] : cases) EXPECT_EQ(decimal(text).toText(), printed) << text;
  for (const char *notANumber : {"", "-", ".", "1.2.3", "1e5", "+1", " 1"})
    EXPECT_FALSE(Decimal::fromText(notANumber).has_value()) << notANumber;
}

// fromDouble prints the shortest decimal that reads back as the same double, so 0.1 gives "0.1"
// while the sum 0.1 + 0.2 needs 17 digits. NaN and infinity both print as "?".
TEST(DecimalTest, DoublesConvertThroughTheirShortestDecimal) {
  const std::pair<double, const char *> fromDouble[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"}, // the binary sum really is this
      {1e-7, "0.0000001"},
      {1e20, "100000000000000000000"},
      {-2.5, "-2.5"},
      {std::nan(""), "?"},
      {std::numeric_limits<double>::infinity(), "?"},
  };
  for (const auto &[value, text] : fromDouble) EXPECT_EQ(Decimal::fromDouble(value).toText(), text) << value;

  const std::pair<std::string, double> toDouble[] = {
      {"0.3", 0.3},
      {"12345678901234567890", 12345678901234567890.0},
      {"-0.1", -0.1},
      {kFourHundredNines, std::numeric_limits<double>::infinity()},
  };
  for (const auto &[text, value] : toDouble) EXPECT_EQ(decimal(text).toDouble(), value) << text;
  EXPECT_TRUE(std::isnan(Decimal::notANumber().toDouble()));
}

// Halves round away from zero ("2.5" gives "3", "-2.5" gives "-3"). A carry can add a digit
// ("999.96" to 1 place gives "1000"). A result with no digits left prints "0" rather than "0.000".
TEST(DecimalTest, RoundingTakesHalvesAwayFromZero) {
  const std::tuple<const char *, int64_t, const char *> toPlaces[] = {
      {"2.5", 0, "3"},      {"-2.5", 0, "-3"},   {"2.45", 1, "2.5"},      {"2.449", 1, "2.4"},
      {"0.0004", 3, "0"},   {"0.0005", 3, "0.001"}, {"999.96", 1, "1000"}, {"12", 2, "12"},
  };
  for (const auto &[text, places, rounded] : toPlaces)
    EXPECT_EQ(decimal(text).roundedToPlaces(places).toText(), rounded) << text << " to " << places;

  // Significant digits count from the first nonzero digit, so "0.00123456" to 2 gives "0.0012".
  // Whole digits past the limit become zeros ("123456" to 3 gives "123000"), and carries grow the
  // number ("-99.95" gives "-100", "1999" gives "2000").
  const std::tuple<const char *, int64_t, const char *> toDigits[] = {
      {"123456", 3, "123000"}, {"0.00123456", 2, "0.0012"}, {"-99.95", 3, "-100"}, {"1999", 3, "2000"},
  };
  for (const auto &[text, digits, rounded] : toDigits)
    EXPECT_EQ(decimal(text).roundedToSignificantDigits(digits).toText(), rounded) << text << " to " << digits;
}

// toInt64 drops the fraction toward zero and clamps to the int64 range. "-0.9" gives 0,
// "9223372036854775808", one past the maximum, gives kMax, and notANumber gives 0.
TEST(DecimalTest, WholeNumbersAreExactTo64BitsAndHeldAtTheLimitsBeyond) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  const std::pair<std::string, int64_t> cases[] = {
      {"1234567890123456789.99", 1234567890123456789},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809.5", kMin},
      {"1" + std::string(30, '0'), kMax},
      {"-0.9", 0},
      {"0." + std::string(50, '0') + "1", 0},
  };
  for (const auto &[text, whole] : cases) EXPECT_EQ(decimal(text).toInt64(), whole) << text;
  EXPECT_EQ(Decimal::notANumber().toInt64(), 0);
}

// Ordering uses the decimal values themselves. "0.3" and "0.30" are equivalent, and the two
// 20-digit numbers still order even though both round to the same double. notANumber is unordered
// even against itself, so == is false.
TEST(DecimalTest, ComparisonsAreExact) {
  const std::tuple<const char *, const char *, std::partial_ordering> cases[] = {
      {"0.3", "0.30", std::partial_ordering::equivalent},
      {"12345678901234567891", "12345678901234567890", std::partial_ordering::greater},
      {"-2", "-10", std::partial_ordering::greater},
      {"0.1", "0.09", std::partial_ordering::greater},
      {"-0.1", "0", std::partial_ordering::less},
      {"999.999", "1000", std::partial_ordering::less},
  };
  for (const auto &[a, b, order] : cases) EXPECT_EQ(decimal(a) <=> decimal(b), order) << a << " vs " << b;
  EXPECT_EQ(Decimal::notANumber() <=> Decimal(0), std::partial_ordering::unordered);
  EXPECT_FALSE(Decimal::notANumber() == Decimal::notANumber());
}

// A number as the plug-in meets it: set as text, read back as text and
// through FM_Data_GetAsNumber's fixed-point number.
TEST(FixPtInterfaceTest, DataNumbersReachThePlugInExactly) {
  // Each text is stored through FM_Data_SetAsText as kDTNumber and must read back unchanged.
  // AsLong64 truncates and clamps like Decimal::toInt64, and AsFloat gives the nearest double,
  // which is infinity for 400 nines.
  const struct {
    std::string text;
    int64_t asLong64;
    double asFloat;
  } cases[] = {
      {"0.3", 0, 0.3},
      {"1234567890123456789", 1234567890123456789, 1234567890123456789.0}, // a double ends in ...768
      {"-1234567890123456789.7", -1234567890123456789, -1234567890123456789.7},
      {"12345678901234567890", std::numeric_limits<int64_t>::max(), 12345678901234567890.0},
      {kFourHundredNines, std::numeric_limits<int64_t>::max(), std::numeric_limits<double>::infinity()},
  };
  for (const auto &c : cases) {
    const Text text = Text::fromUtf8(c.text);
    Data data;
    // The locale argument is nullptr here, and the call must still answer 0.
    ASSERT_EQ(fmCall(FM_Data_SetAsText, handle(&data), handle(&text), nullptr, int32_t{kDTNumber}), 0);
    EXPECT_EQ(impl(fmCall(FM_Data_GetAsText, handle(&data)))->toUtf8(), c.text);
    const FMFixPt *number = fmCall(FM_Data_GetAsNumber, handle(&data));
    EXPECT_EQ(fmCall(FM_FixPt_AsLong64, number), c.asLong64) << c.text;
    EXPECT_EQ(fmCall(FM_FixPt_AsFloat, number), c.asFloat) << c.text;
  }
}

// Constructor1 takes a value and a precision. AssignInt then replaces the value, and INT32_MAX
// comes back exactly through AsLong64.
TEST(FixPtInterfaceTest, ANumberKeepsItsPrecisionsDigitsAfterThePoint) {
  FMFixPt *number = fmCall(FM_FixPt_Constructor1, int32_t{-7}, int32_t{16});
  EXPECT_EQ(fmCall(FM_FixPt_AsLong, number), -7);
  fmCall(FM_FixPt_AssignInt, number, int32_t{2147483647});
  EXPECT_EQ(fmCall(FM_FixPt_AsLong64, number), 2147483647);
  fmCall(FM_FixPt_Delete, number);

  // The seconds of a time carry a fraction, kept to the receiving number's precision.
  DateTime time;
  time.setTime(3661.25);
  // The receiving number's precision sets how many digits stay after the point. 16 keeps 3661.25,
  // 1 rounds the .25 up to 3661.3, and 0 or -5 keep only 3661. 1000 still gives 3661.25, and
  // AsLong answers 3661 in every case.
  const std::pair<int32_t, double> cases[] = {{16, 3661.25}, {1, 3661.3}, {0, 3661}, {-5, 3661}, {1000, 3661.25}};
  for (const auto &[precision, seconds] : cases) {
    FMFixPt *out = fmCall(FM_FixPt_Constructor1, int32_t{0}, precision);
    fmCall(FM_DateTime_GetSecsSinceMidnight, handle(&time), out);
    EXPECT_EQ(fmCall(FM_FixPt_AsFloat, out), seconds) << "precision " << precision;
    EXPECT_EQ(fmCall(FM_FixPt_AsLong, out), 3661) << "precision " << precision;
    fmCall(FM_FixPt_Delete, out);
  }
}

} // namespace
} // namespace fmhost
