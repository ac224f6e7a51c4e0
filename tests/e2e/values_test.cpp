// FileMaker values through the test plug-in: every parameter type of the
// conversion table with its empty rules, results of every kind written back,
// timestamps, styles and the clearing of objects made during a call.
#include "e2e_support.h"

#include "objects/live_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace e2e;

namespace {

class Values : public ::testing::Test {
protected:
  // The ASSERT inside SetUp ends the test at once if the plug-in does not answer init with the
  // current extension version, so no test body runs against a half-started plug-in; TearDown shuts
  // the session down after every test.
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  // Google Test builds a new fixture object for each test, so each test gets its own PluginRun of
  // the test plug-in, and a last error or object left by one test is not seen by the next.
  PluginRun run{testPlugin()};
};

// One row of a table test: a FileMaker expression and the exact text its result must read as.
struct Case {
  const char *expression;
  const char *expected;
};

// Evaluates each row through run.text and checks both the text and the error code. The error
// starts at -99, so a call that never writes its error code fails the second check instead of
// passing as 0.
void expectAll(PluginRun &run, std::initializer_list<Case> cases) {
  for (const Case &c : cases) {
    FMError error = -99;
    EXPECT_EQ(run.text(c.expression, &error), c.expected) << c.expression;
    EXPECT_EQ(error, 0) << c.expression;
  }
}

// Primitive parameters read empty text as zero or false (Int, Long, Double, Boolean), while object
// parameters read it as null. Narrow widths wrap: 70000 as a Short is 70000 - 65536 = 4464, and
// 300 as a Byte is 300 - 256 = 44. -42.7 truncates to -42, "12 apples" reads its leading 12, and
// 0.1 as a BigDecimal shows the exact double it came from.
TEST_F(Values, NumbersFollowTheirEmptyRulesAndWidths) {
  expectAll(run, {
                     {"PlinthTestInt(\"\")", "Integer:0"},
                     {"PlinthTestInteger(\"\")", "null"},
                     {"PlinthTestInteger(0)", "Integer:0"},
                     {"PlinthTestInteger(\"0\")", "Integer:0"},
                     {"PlinthTestInteger(-42.7)", "Integer:-42"},
                     {"PlinthTestInteger(\"12 apples\")", "Integer:12"},
                     {"PlinthTestLong(\"\")", "Long:0"},
                     {"PlinthTestLongObject(\"\")", "null"},
                     {"PlinthTestLongObject(123456)", "Long:123456"},
                     {"PlinthTestShort(70000)", "Short:4464"},
                     {"PlinthTestByte(300)", "Byte:44"},
                     {"PlinthTestBigInteger(\"\")", "null"},
                     {"PlinthTestBigInteger(99)", "BigInteger:99"},
                     {"PlinthTestDecimal(0.1)", "BigDecimal:0.1000000000000000055511151231257827021181583404541015625"},
                     {"PlinthTestDecimal(\"\")", "null"},
                     {"PlinthTestDouble(2.5)", "Double:2.5"},
                     {"PlinthTestDouble(\"\")", "Double:0.0"},
                     {"PlinthTestFloat(\"\")", "null"},
                     {"PlinthTestFloat(0.5)", "Float:0.5"},
                     {"PlinthTestBoolean(\"\")", "Boolean:false"},
                     {"PlinthTestBooleanObject(\"\")", "null"},
                     {"PlinthTestBooleanObject(0)", "Boolean:false"},
                     {"PlinthTestBooleanObject(3)", "Boolean:true"},
                 });
}

// A ¶ reaches a String as a line feed but a Reader as a carriage return. Number arithmetic keeps
// every digit (…890 + 1 gives …891), and 0.1 + 0.2 prints as 0.3. Map text is read as properties:
// "=", ":" or a space separates key and value, "#" lines are skipped, and empty text gives an
// empty map.
TEST_F(Values, EachNativeTypeReachesTextDateDataAndValueParameters) {
  expectAll(run, {
                     {"PlinthTestString(\"\")", "null"},
                     {"PlinthTestString(\"a¶b\")", "String:a<LF>b"},
                     {"PlinthTestString(0)", "String:0"},
                     {"PlinthTestString(0.1 + 0.2)", "String:0.3"},
                     {"PlinthTestString(12345678901234567890 + 1)", "String:12345678901234567891"},
                     {"PlinthTestString(Date(3;14;2021))", "String:3/14/2021"},
                     {"PlinthTestReader(\"one¶two three\")", "String:one<CR>two three"},
                     {"PlinthTestDate(\"\")", "null"},
                     {"PlinthTestDate(\"text\")", "null"},
                     {"PlinthTestData(\"\")", "null"},
                     {"PlinthTestData(7)", "FMData:2"},
                     {"PlinthTestData(Date(1;2;2000))", "FMData:3"},
                     {"PlinthTestType(7)", "FMNumber:7.0"},
                     {"PlinthTestType(\"x\")", "FMText:x"},
                     {"PlinthTestType(Date(3;14;2021))", "FMText:3/14/2021"},
                     {"PlinthTestMap(\"\")", "EmptyMap:{}"},
                     {"PlinthTestMap(\"a=1¶b: two¶# note¶c 3\")", "Properties:{a=1, b=two, c=3}"},
                     {"PlinthTestMap(\"# note\")", "Properties:{}"},
                     {"PlinthTestFile(\"\")", "null"},
                     {"PlinthTestFile(\"filewin:/tmp/x.txt\")", "File:/tmp/x.txt"},
                 });
  // A date and a timestamp read as the same instant, both as Date and as a subtype.
  const std::string date = run.text("PlinthTestDate(Timestamp(Date(3;14;2021);Time(13;45;59)))");
  // substr(5) drops the date result's five-character type prefix, so the timestamp parameter must
  // print the same instant as the Date parameter did.
  EXPECT_EQ(run.text("PlinthTestSqlTimestamp(Timestamp(Date(3;14;2021);Time(13;45;59)))"),
            "Timestamp:" + date.substr(5));
}

TEST_F(Values, DatesTimestampsAndContainersReachEveryKindOfParameter) {
  // Each table row gives one function's expected results for these three arguments, in the same
  // order. Example: 14 March 2021 is day 737863, and 737863 × 86400 + 13·3600 + 45·60 + 59 =
  // 63751412759 seconds. That is too large for an Integer, which therefore reads 2147483647.
  const std::string arguments[] = {"Date(3;14;2021)", "Timestamp(Date(3;14;2021);Time(13;45;59))",
                                   "Container(\"/etc/hostname\")"};
  // A date reads as its day number, a timestamp as its seconds, a container as its file name.
  const std::pair<std::string, std::vector<std::string>> table[] = {
      {"PlinthTestInteger", {"Integer:737863", "Integer:2147483647", "Integer:0"}},
      {"PlinthTestLongObject", {"Long:737863", "Long:63751412759", "Long:0"}},
      {"PlinthTestBigInteger", {"BigInteger:737863", "BigInteger:63751412759", "BigInteger:0"}},
      {"PlinthTestDecimal", {"BigDecimal:737863", "BigDecimal:63751412759", "BigDecimal:0"}},
      {"PlinthTestBooleanObject", {"Boolean:true", "Boolean:true", "Boolean:false"}},
      {"PlinthTestString", {"String:3/14/2021", "String:3/14/2021 13:45:59", "String:hostname"}},
      {"PlinthTestMap", {"Properties:{3/14/2021=}", "Properties:{3/14/2021=13:45:59}", "Properties:{hostname=}"}},
      {"PlinthTestData", {"FMData:3", "FMData:5", "FMData:6"}},
      {"PlinthTestType", {"FMText:3/14/2021", "FMText:3/14/2021 13:45:59", "FMBinary:"}},
  };
  for (const auto &[function, expected] : table) {
    for (size_t i = 0; i < 3; ++i) {
      FMError error = -99;
      const std::string got = run.text(function + "(" + arguments[i] + ")", &error);
      // A container's text form names the object; only its type is fixed.
      const bool typeOnly = expected[i].back() == ':';
      EXPECT_EQ(typeOnly ? got.substr(0, expected[i].size()) : got, expected[i]) << function << "(" << arguments[i] << ")";
      EXPECT_EQ(error, 0) << function << "(" << arguments[i] << ")";
    }
  }
  // A container is not a date, so a Date parameter reads it as null rather than failing.
  EXPECT_EQ(run.text("PlinthTestDate(" + arguments[2] + ")"), "null");
  // -3000000000 is below the 32-bit range, and the Long parameter keeps it whole.
  EXPECT_EQ(run.text("PlinthTestLong(-3000000000)"), "Long:-3000000000");
}

// The same red arrives as a #-hex code, as the decimal 16711680 (0xFF0000), through rgb() in
// either case, or as a name. Names ignore case and take an underscore, as in Dark_Gray. Every row
// here comes out with alpha 255, and empty text gives null.
TEST_F(Values, ColoursFromCodesFunctionsAndNames) {
  expectAll(run, {
                     {"PlinthTestColor(\"#FF0000\")", "255,0,0,255"},
                     {"PlinthTestColor(16711680)", "255,0,0,255"},
                     {"PlinthTestColor(\"0x00FF00\")", "0,255,0,255"},
                     {"PlinthTestColor(\"rgb(255, 0, 0)\")", "255,0,0,255"},
                     {"PlinthTestColor(\"RGB(1,2,3)\")", "1,2,3,255"},
                     {"PlinthTestColor(\"red\")", "255,0,0,255"},
                     {"PlinthTestColor(\"Dark_Gray\")", "64,64,64,255"},
                     {"PlinthTestColor(\"\")", "null"},
                 });
  // The error starts at 0 here, so only the -1 written by the failed conversion can make the check
  // pass.
  FMError error = 0;
  run.text("PlinthTestColor(\"redd\")", &error);
  EXPECT_EQ(error, -1) << "a failed conversion fails the call";
  // Each ERROR result is followed at once by reading the last error, because the next failing call
  // replaces that message.
  EXPECT_EQ(run.text("PlinthTestConvert(\"java.awt.Color\"; \"redd\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "Unable to convert 'redd' to a Color");
  EXPECT_EQ(run.text("PlinthTestConvert(\"java.awt.Color\"; \"#12G\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "#12G is not a valid color format");
}

TEST_F(Values, LongTextThroughTheChunkedPathEqualsTheShortPath) {
  // Carriage returns on both sides of the 65536-character block boundary.
  std::string text;
  // The "¶" is several bytes in UTF-8 but one character to FileMaker, so the text has 100001
  // characters, with breaks at 0, at 65535 and 65536 on either side of the block edge, and at
  // 100000.
  for (size_t at = 0; at < 100001; ++at) text += (at == 0 || at == 65535 || at == 65536 || at == 100000) ? "¶" : "x";
  EXPECT_EQ(run.text("PlinthTestTextPaths(\"" + text + "\")"), "same 100001");
  fmhost::Evaluation echoed = run.session().evaluate("PlinthTestEcho(\"" + text + "\")");
  ASSERT_EQ(echoed.error, 0);
  EXPECT_EQ(echoed.value.asText().size(), 100001u);
  // Each ¶ comes back as '\r', so unit 65536 just past the block edge must be a carriage return.
  EXPECT_EQ(echoed.value.asText().units()[65536], u'\r');
}

TEST_F(Values, ResultsOfEveryKindAreWrittenBack) {
  expectAll(run, {
                     {"PlinthTestResult(\"list\")", "a\rb"},
                     {"PlinthTestResult(\"table\")", "a\tb\rc\td"},
                     {"PlinthTestResult(\"color\")", "RGB(10,20,30)"},
                     {"PlinthTestResult(\"integer\")", "42"},
                     {"PlinthTestResult(\"double\")", "0.1"},
                     {"PlinthTestResult(\"boolean\")", "1"},
                     {"PlinthTestResult(\"reader\")", "a\rb\rc"},
                     {"PlinthTestResult(\"null\")", ""},
                     {"PlinthTestResult(\"nullnumber\")", ""},
                     {"PlinthTestNull", ""},
                 });
  // The integer result must come back as a number, and the date result as a timestamp, not merely
  // as text that looks right.
  fmhost::Evaluation number = run.session().evaluate("PlinthTestResult(\"integer\")");
  EXPECT_EQ(number.value.numberValue(), 42);
  fmhost::Evaluation date = run.session().evaluate("PlinthTestResult(\"date\")");
  EXPECT_EQ(date.value.type(), kDTTimeStamp);
  // Both a file and a URL come back as a container holding a FILE stream, with a name that starts
  // "hostname".
  for (const char *kind : {"file", "url"}) {
    fmhost::Evaluation file = run.session().evaluate(std::string("PlinthTestResult(\"") + kind + "\")");
    ASSERT_EQ(file.value.type(), kDTBinary) << kind;
    EXPECT_TRUE(file.value.container().find(fmhost::QuadChar::fromString("FILE"))) << kind;
    // A URL's content is named like a download, from the address and its content type.
    EXPECT_TRUE(file.value.asText().toUtf8().starts_with("hostname")) << kind;
  }
  EXPECT_EQ(run.text("PlinthTestResult(\"file\")"), "hostname");
  // A missing file fails the call, and the reason can then be read from the next call to
  // PlinthTestLastError.
  EXPECT_EQ(run.text("PlinthTestResult(\"missingfile\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "Could not open /nonexistent/plinth.txt (No such file or directory)");
  // The ARGB image is stored as PNGf and the other images as JPEG; the expected name, image.png or
  // image.jpg, is chosen from the stream's first letter.
  for (const auto &[kind, stream] : {std::pair{"image", "JPEG"}, std::pair{"argbimage", "PNGf"},
                                     std::pair{"abgrimage", "JPEG"}, std::pair{"scaledimage", "JPEG"}}) {
    fmhost::Evaluation image = run.session().evaluate(std::string("PlinthTestResult(\"") + kind + "\")");
    ASSERT_EQ(image.value.type(), kDTBinary) << kind;
    EXPECT_TRUE(image.value.container().find(fmhost::QuadChar::fromString(stream))) << kind;
    EXPECT_EQ(image.value.asText().toUtf8(), std::string("image.") + (stream[0] == 'P' ? "png" : "jpg"));
  }
}

TEST_F(Values, TextFromAReaderFoldsALineBreakSplitAcrossBlocks) {
  fmhost::Evaluation read = run.session().evaluate("PlinthTestResult(\"longreader\")");
  ASSERT_EQ(read.error, 0);
  const auto &units = read.value.asText().units();
  // 524291 units in all. The last 'x' is at 524286, and the one carriage return at 524287 stands
  // for the line break split across two blocks.
  ASSERT_EQ(units.size(), 524291u) << "one carriage return for the split pair";
  EXPECT_EQ(units[524286], u'x');
  EXPECT_EQ(std::u16string(units.begin() + 524287, units.end()), u"\ry\rz");
}

TEST_F(Values, TextMadeHereReadsAfreshAfterAppending) {
  // The text is read before and after an append and once more, and each read must show its
  // contents at that point.
  EXPECT_EQ(run.text("PlinthTestReadAfterAppend"), "one|one two|one two");
}

TEST_F(Values, StylesSurviveBothWays) {
  fmhost::Evaluation styled = run.session().evaluate("PlinthTestStyled");
  ASSERT_EQ(styled.error, 0);
  EXPECT_EQ(styled.value.asText().toUtf8(), "Hello world");
  // Index 6 is the 'w' of "world", the run that must be bold, size 18 and red.
  auto world = styled.value.asText().styleAt(6);
  ASSERT_TRUE(world);
  EXPECT_EQ(world->face, fmhost::face::kBold);
  EXPECT_EQ(world->size, 18);
  EXPECT_EQ(world->color, (fmhost::Color{255, 0, 0, 255}));

  fmhost::Evaluation echoed =
      run.session().evaluate("PlinthTestStyledEcho(\"plain \" & TextColor(TextStyleAdd(\"bold\"; 256); RGB(0;0;255)))");
  // "plain " is six characters long, so index 7 falls inside the bold, blue run that went in
  // through the echo.
  auto bold = echoed.value.asText().styleAt(7);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->face, fmhost::face::kBold);
  EXPECT_EQ(bold->color, (fmhost::Color{0, 0, 255, 255}));
  // Face 768 and size 30 must read back at position 1 of "ab".
  EXPECT_EQ(run.text("PlinthTestStyleAt(TextSize(TextStyleAdd(\"ab\"; 768); 30); 1)"), "face=768 size=30");
}

TEST_F(Values, TimestampsUseTheDefaultZoneAndKeepTheSecond) {
  // Midnight of 1 January 1970 in GMT+2 is two hours before the epoch: -2 × 3600000 = -7200000 ms.
  // Empty text gives 0 ms here.
  expectAll(run, {
                     {"PlinthTestMillisIn(\"\\\"\\\"\"; \"GMT+2\")", "0"},
                     {"PlinthTestMillisIn(\"Timestamp(Date(1;1;1970);Time(0;0;0))\"; \"GMT+2\")", "-7200000"},
                     {"PlinthTestMillisIn(\"Timestamp(Date(1;1;1970);Time(0;0;1))\"; \"UTC\")", "1000"},
                 });
  // Only a value with no date reads as null; the instant 0 is a date like any other.
  expectAll(run, {
                     {"PlinthTestDateIn(\"\\\"\\\"\"; \"UTC\")", "null null"},
                     {"PlinthTestDateIn(\"\\\"text\\\"\"; \"UTC\")", "null null"},
                     {"PlinthTestDateIn(\"Timestamp(Date(1;1;1970);Time(0;0;0))\"; \"UTC\")", "0 0"},
                     {"PlinthTestDateIn(\"Timestamp(Date(1;1;1970);Time(2;0;0))\"; \"GMT+2\")", "0 0"},
                     {"PlinthTestDateIn(\"Timestamp(Date(1;1;1970);Time(0;0;1))\"; \"UTC\")", "1000 1000"},
                 });
  const std::string stamp = "Timestamp(Date(3;14;2021);Time(13;45;59))";
  fmhost::Evaluation echoed = run.session().evaluate("PlinthTestTimestampEcho(" + stamp + ")");
  ASSERT_EQ(echoed.error, 0);
  EXPECT_EQ(echoed.value.type(), kDTTimeStamp);
  // The echoed timestamp must keep its type and read as the same text as FileMaker's own
  // timestamp, seconds included.
  EXPECT_EQ(echoed.value.asText().toUtf8(), run.text(stamp));

  // The stored date is FileMaker's, whatever calendar the default locale would pick.
  for (const auto &[when, locale] : {std::pair{stamp, "th-TH"}, std::pair{stamp, "ja-JP-u-ca-japanese"},
                                     std::pair{std::string("Timestamp(Date(7;4;1066);Time(9;30;0))"), "en-US"}}) {
    // Under each locale, including ones that name other calendars and a date in 1066, the
    // timestamp must read back as FileMaker prints it.
    EXPECT_EQ(run.text("PlinthTestTimestampIn(" + when + "; \"" + locale + "\")"), run.text(when)) << locale;
  }
}

TEST_F(Values, ReadingAnArgumentOnAnotherThreadFails) {
  // When an argument is read on a thread other than the call's own, the refusal becomes the result
  // text instead of a value.
  const std::string message = run.text("PlinthTestOtherThread(\"x\")");
  EXPECT_TRUE(message.starts_with("FileMaker called plugin on thread: ")) << message;
  EXPECT_TRUE(message.ends_with(". This is not allowed.")) << message;
}

TEST_F(Values, ObjectsMadeDuringACallAreClearedAfterIt) {
  // The warm-up call happens before the count is taken, so anything the first call makes and keeps
  // is already part of `before`.
  run.text("PlinthTestEcho(\"warm up\")");
  const size_t before = fmhost::totalLiveCount();
  fmhost::Evaluation made = run.session().evaluate("PlinthTestMakeObjects");
  ASSERT_EQ(made.error, 0);
  EXPECT_EQ(made.value.asText().toUtf8(), "one\rtwo");
  // The live-object count after each call must equal the count before it. refusedDeleteCount must
  // also stay at zero, so no object cleared here was refused on deletion.
  EXPECT_EQ(fmhost::totalLiveCount(), before);
  run.session().evaluate("PlinthTestContainerRoundTrip(\"png\"; \"x.png\")");
  run.session().evaluate("PlinthTestType(Container(\"/etc/hostname\"))");
  EXPECT_EQ(fmhost::totalLiveCount(), before);
  EXPECT_EQ(fmhost::refusedDeleteCount(), 0u);
}

} // namespace
