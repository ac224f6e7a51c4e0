/*
 * Tests host::convertToUtf16, which writes UTF-16 into a buffer of fixed capacity, returns an
 * error code and logs failures to miscellaneous.log in the profile folder. Each parameter case
 * checks the error, the text up to the terminator, that no unit past the capacity changes, and the
 * exact log lines. A separate test covers a capacity of zero. Another covers host::toUtf16, which
 * has no capacity and replaces broken bytes instead of failing.
 */
#include "test_support.h"
#include "utf16_conversion.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace testing_support;
using host::Utf16Error;

namespace {

struct ConversionCase {
  const char *description;
  std::string input;
  size_t capacity;
  Utf16Error error;
  std::u16string written;
  // The cases set this where the written text is empty and the error is not TargetExhausted,
  // including the empty input.
  bool notLegalLine;
};

class Utf16Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Utf16Conversion, ConvertsWithinTheCapacity) {
  // The fresh profile folder makes the log start empty, so every line read back below belongs to
  // this one conversion.
  IsolatedEnvironment env;
  const ConversionCase &c = GetParam();
  // Four guard units past the capacity, prefilled with a marker value, catch any write beyond it.
  std::vector<FMUniChar> buffer(c.capacity + 4, 0xAAAA); // guard units past the capacity
  Utf16Error error = host::convertToUtf16(c.input, buffer.data(), c.capacity);
  EXPECT_EQ(error, c.error) << c.description;
  // This reads up to the first zero unit, so it depends on the converter writing a terminator
  // within the buffer.
  std::u16string written(reinterpret_cast<const char16_t *>(buffer.data()));
  EXPECT_EQ(written, c.written) << c.description;
  EXPECT_LT(written.size(), c.capacity) << "terminator inside the capacity: " << c.description;
  for (size_t i = c.capacity; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], 0xAAAA) << "wrote past the capacity: " << c.description;
  }

  std::vector<std::string> expected;
  if (c.notLegalLine) {
    expected.push_back("Input string (" + c.input + ") is not legal");
  }
  // The error line prints the enum's integer value. The test without room shows TargetExhausted
  // printed as 2.
  if (c.error != Utf16Error::None) {
    expected.push_back("Conversion of input (" + c.input + ") to UTF-16 failed because of error " +
                       std::to_string(static_cast<int>(c.error)));
  }
  EXPECT_EQ(messages(readFile(env.profileLogFolder() + "miscellaneous.log")), expected) << c.description;
}

// Lets gtest name a failing parameter by its description.
std::ostream &operator<<(std::ostream &out, const ConversionCase &c) { return out << c.description; }

// Capacity counts the terminator. With capacity 4, "abcdef" keeps three units plus the zero. "ab"
// plus a pair would need 2 + 2 + 1 = 5 units, so the pair is dropped whole.
const ConversionCase kUtf16Conversion[] = {
        ConversionCase{"ascii", "Ternwick", 64, Utf16Error::None, u"Ternwick", false},
        ConversionCase{"two- and three-byte sequences", "D\xC3\xBC\xE2\x82\xAC", 64, Utf16Error::None, u"D\u00FC\u20AC", false},
        ConversionCase{"a surrogate pair", "a\xF0\x9F\x98\x80", 64, Utf16Error::None, u"a\U0001F600", false},
        ConversionCase{"pair that would not fit is not split", "ab\xF0\x9F\x98\x80", 4, Utf16Error::TargetExhausted, u"ab", false},
        ConversionCase{"text cut to the capacity", "abcdef", 4, Utf16Error::TargetExhausted, u"abc", false},
        ConversionCase{"sequence running past the end", "ab\xE2\x82", 64, Utf16Error::SourceExhausted, u"ab", false},
        ConversionCase{"truncated first sequence", "\xE2\x82", 64, Utf16Error::SourceExhausted, u"", true},
        ConversionCase{"overlong form", "a\xC0\xAF", 64, Utf16Error::SourceIllegal, u"a", false},
        ConversionCase{"encoded surrogate", "\xED\xA0\x80x", 64, Utf16Error::SourceIllegal, u"", true},
        ConversionCase{"beyond U+10FFFF", "ok\xF4\x90\x80\x80", 64, Utf16Error::SourceIllegal, u"ok", false},
        ConversionCase{"bad continuation", "\xC3(", 64, Utf16Error::SourceIllegal, u"", true},
        ConversionCase{"empty text counts as incomplete", "", 8, Utf16Error::None, u"", true},
        ConversionCase{"capacity of one holds only the terminator", "abc", 1, Utf16Error::TargetExhausted, u"", false}};

INSTANTIATE_TEST_SUITE_P(Cases, Utf16Conversion, ::testing::ValuesIn(kUtf16Conversion));

TEST(Utf16ConversionWithoutRoom, TextThatHasNoRoomIsReportedAsNotFitting) {
  IsolatedEnvironment env;
  FMUniChar guard = 0xAAAA;
  // With a capacity of zero, not even the terminator is written.
  EXPECT_EQ(host::convertToUtf16("abc", &guard, 0), Utf16Error::TargetExhausted);
  EXPECT_EQ(guard, 0xAAAA) << "a capacity of zero leaves the buffer alone";
  // An empty input with no room returns None, yet it still logs the not-legal line that the
  // expected list ends with.
  EXPECT_EQ(host::convertToUtf16("", &guard, 0), Utf16Error::None);
  EXPECT_EQ(messages(readFile(env.profileLogFolder() + "miscellaneous.log")),
            (std::vector<std::string>{"Conversion of input (abc) to UTF-16 failed because of error 2",
                                      "Input string () is not legal"}));
}

TEST(Utf16ForTheVm, KeepsEveryCharacterAndMarksBrokenBytes) {
  EXPECT_EQ(host::toUtf16("/tmp/D\xC3\xBC \xF0\x9F\x98\x80/a.fmx"), u"/tmp/D\u00FC \U0001F600/a.fmx");
  // The expected results show one replacement character for each byte of a broken sequence.
  EXPECT_EQ(host::toUtf16("a\xC0\xAF" "b\xE2\x82"), u"a\uFFFD\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(host::toUtf16(""), u"");
}

} // namespace
