/*
 * Drives the calculation engine through FM_ExprEnv_Evaluate on a bound environment and checks the
 * text of each result, the error code of each failure, decimal precision, nesting limits, text
 * styles, fields, containers and text files. The fixture resets the shared HostState before each
 * test, so fields set by one test never reach another. It wraps each call in fmCall, which stops
 * the process if the call's error record reports a failure; a calculation that fails is seen
 * instead in the FMError it returns. Most tests are tables of expressions and expected answers,
 * checked in one loop.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/host_state.h"
#include "../fm_test_call.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

namespace fmhost {
namespace {

class CalculationTest : public ::testing::Test {
protected:
  void SetUp() override {
    HostState::instance().reset();
    // Without this every evaluation answers kNoFileOpen, even for a plain literal, as the unbound
    // case in the failures test shows.
    env_.bound = true;
  }

  FMError evaluate(const std::string &expression, Data &result) {
    const Text source = Text::fromUtf8(expression);
    // The source Text and the result Data go in as handles; the failures test relies on the result
    // being left as it was when the evaluation fails.
    return fmCall(FM_ExprEnv_Evaluate, handle(&env_), handle(&source), handle(&result));
  }

  std::string text(const std::string &expression) {
    Data result;
    const FMError code = evaluate(expression, result);
    // EXPECT rather than ASSERT, so a failing expression still returns whatever text the result
    // holds, and the caller's comparison reports that as well.
    EXPECT_EQ(code, 0) << expression;
    return result.asText().toUtf8();
  }

  ExprEnv env_;
};

TEST_F(CalculationTest, EvaluatesLiteralsOperatorsAndHostFunctions) {
  // Code puts the last character's code first without leading zeros, and each earlier character
  // after it as five digits: for "Abc", c gives 99, b 00098 and A 00065, so 990009800065. Char
  // reads the same groups back, so Char(100000) splits into 1 and 00000. Function and Get names
  // match without regard to case.
  const std::pair<const char *, const char *> cases[] = {
      {R"("a" & "b" & 1)", "ab1"},
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3 - -1", "10"},
      {"10 / 4", "2.5"},
      {"2 ^ 10", "1024"},
      {R"("say \"hi\" \\ " & "x")", R"(say "hi" \ x)"},
      {"\"a\u00B6b\" & \u00B6", "a\rb\r"},
      {"Date(1; 31; 2024)", "1/31/2024"},
      {"Date(13; 1; 2023)", "1/1/2024"},
      {"Date(1; 31; 2024) + 1", "2/1/2024"},
      {"Time(13; 5; 9)", "13:05:09"},
      {"Timestamp(Date(1; 31; 2024); Time(1; 2; 3))", "1/31/2024 1:02:03"},
      {"GetAsNumber(Timestamp(Date(1; 1; 1970); Time(0; 0; 1)))", "62135683201"},
      {"Get(ApplicationVersion)", "ProAdvanced 19.0.1"},
      {"get ( errorcapturestate ) = 0 and not isempty(Get(ScriptName))", "0"},
      {"Get(ErrorCaptureState) = 0 and not IsEmpty(\"x\")", "1"},
      {R"(GetAsNumber("x1y2"))", "12"},
      {R"(Length("abc" & 12))", "5"},
      {R"(If(1 > 2; "yes"; "no"))", "no"},
      {R"("ABC" = "abc" and "a" < "b" and 2 <> 3 and 3 >= 3)", "1"},
      {"1 or 1/0", "1"}, // the right side never runs
      {"/* note */ 1 // to the end\r+ 1", "2"},
      {"Char(65) & Char(990009800065)", "AAbc"},
      {R"(Code("Abc"))", "990009800065"},
      {"Char(Code(\"\u00e9 \u20ac\")) = \"\u00e9 \u20ac\"", "1"},
      {R"(Length(Char(100000)))", "2"}, // a NUL, then the character 1
      {R"(Substitute("a.b.c"; "."; "::"))", "a::b::c"},
      {R"(Substitute("aaa"; "aa"; "b") & Substitute("x"; ""; "y"))", "bax"},
      {R"(List("a"; ""; 3; GetAsText(4)))", "a\r3\r4"},
      {"Let(x = 2; x * x)", "4"},
      {"Let([x = 2; y = x + 1]; Let(x = 10; x + y) & x)", "132"},
  };
  // In the last case y is bound to 3 from the outer x = 2. The inner Let hides x with 10 and gives
  // 13, and the outer x is 2 again afterwards, so the text is "132".
  for (const auto &[expression, expected] : cases) EXPECT_EQ(text(expression), expected) << expression;
}

TEST_F(CalculationTest, FailuresAnswerFileMakerErrorCodes) {
  // Char rejects a negative code and any five-digit group above 65535, such as 70000.
  const std::pair<const char *, int16_t> cases[] = {
      {"Date(1; 2)", error::kTooFewParameters},
      {R"(Length("a"; "b"))", error::kTooManyParameters},
      {R"("abc)", error::kUnterminatedText},
      {"/* open", error::kUnterminatedComment},
      {"(1 + 2", error::kUnbalancedParenthesis},
      {"1 + 2)", error::kUnbalancedParenthesis},
      {"1 +", error::kUnexpectedEnd},
      {"", error::kUnexpectedEnd},
      {"1 2", error::kOperatorExpected},
      {"* 2", error::kOperandExpected},
      {"NoSuchFunction(1)", error::kUnknownFunction},
      {"Get(NoSuchThing)", error::kUnknownGetParameter},
      {"Missing::Field", error::kFieldMissing},
      {"1 / 0", error::kCalculation},
      {R"(Container("/nonexistent/file.docx"))", error::kFileMissing},
      {R"(FieldType("Quillet"; "No::Field"))", error::kFieldMissing},
      {"Char(-1)", error::kCalculation},
      {"Char(70000)", error::kCalculation},
      {"Let(1; 2)", error::kOperandExpected},
      {"Let([x = 1; y = 2; 3)", error::kOperatorExpected},
      {"Let(x = 1; 2) + x", error::kFieldMissing}, // x ends with its Let
      {"[1; 2]", error::kOperandExpected},
      {R"(ReadTextFile("/nonexistent/file.txt"))", error::kFileMissing},
  };
  for (const auto &[expression, code] : cases) {
    Data result;
    // Primed so that any write by a failing evaluation shows up in the second check.
    result.setText(Text::fromUtf8("kept"));
    EXPECT_EQ(evaluate(expression, result), code) << expression;
    EXPECT_EQ(result.asText().toUtf8(), "kept") << expression;
  }
  // An environment whose bound flag is left unset refuses even the literal 1.
  ExprEnv unbound;
  const Text source = Text::fromUtf8("1");
  Data result;
  EXPECT_EQ(fmCall(FM_ExprEnv_Evaluate, handle(&unbound), handle(&source), handle(&result)), error::kNoFileOpen);
}

TEST_F(CalculationTest, NumbersAreDecimalsAndQuotientsRoundToThePrecision) {
  const std::string nines(400, '9');
  const std::string number400 = "GetAsNumber(\"" + nines + "\")";
  // A quotient keeps 16 decimal places, rounded on the last: 1/3 gives sixteen 3s, 2/3 ends in 7,
  // and 100/3 also keeps 16 places after its two whole digits. SetPrecision only raises the count,
  // so 5 still yields 16 places, while 20 and 400 give that many.
  const std::pair<std::string, std::string> cases[] = {
      {"0.1 + 0.2", "0.3"},
      {"0.1 + 0.2 = 0.3", "1"},
      {"0.3 - 0.1 < 0.2", "0"},
      {"-(0.1 + 0.2)", "-0.3"},
      {"0.5 - 0.75", "-0.25"},
      {"1 / 3", "0.3333333333333333"},
      {"2 / 3", "0.6666666666666667"},
      {"-2 / 3", "-0.6666666666666667"},
      {"10 / 4", "2.5"},
      {"-10 / -4", "2.5"},
      {"100 / 3", "33.3333333333333333"},
      {"1 / 3 * 3", "0.9999999999999999"},
      {"SetPrecision(1 / 3; 20)", "0.33333333333333333333"},
      {"SetPrecision(2 / 3; 5)", "0.6666666666666667"}, // never fewer than 16 places
      {"SetPrecision(1 / 3; 400)", "0." + std::string(400, '3')},
      {"12345678901234567890", "12345678901234567890"},
      {"12345678901234567890 + 1", "12345678901234567891"},
      {"-12345678901234567890 * 10", "-123456789012345678900"},
      {"12345678901234567891 > 12345678901234567890", "1"},
      {"12345678901234567890 = 12345678901234567891", "0"},
      {number400 + " - 1", std::string(399, '9') + "8"},
      {number400 + " = " + nines, "1"},
      {"2 ^ 64", "18446744073709551616"},
      {"2 ^ -2", "0.25"},
      {"(-2) ^ 3", "-8"},
      {"0.1 ^ 20", "0." + std::string(19, '0') + "1"}, // a whole power is exact
      {"2 ^ 0.5", "1.4142135623730951"},
  };
  for (const auto &[expression, expected] : cases) EXPECT_EQ(text(expression), expected) << expression;

  // A 400-digit number still fits, but a result of 401 digits does not: number400 + 1, 10 ^ 400
  // and number400 * 10 each answer kCalculation.
  const std::string tooBig[] = {number400 + " + 1", "10 ^ 400", number400 + " * 10"};
  for (const std::string &expression : tooBig) {
    Data result;
    EXPECT_EQ(evaluate(expression, result), error::kCalculation) << expression;
  }
  // A fractional power of a negative base, zero to a negative power, and division by a difference
  // that is exactly zero each answer kCalculation.
  for (const char *expression : {"(-8) ^ 0.5", "0 ^ -1", "1 / (0.1 - 0.1)"}) {
    Data result;
    EXPECT_EQ(evaluate(expression, result), error::kCalculation) << expression;
  }
}

TEST_F(CalculationTest, CodeOfALongTextIsExactAndCharTurnsItBack) {
  const std::string fifty(50, 'A');
  std::string codes = "65"; // the last A leads without zeros
  for (int i = 0; i < 49; ++i) codes += "00065";
  // The fifty As give 65 followed by 49 groups of 00065, which is 2 + 49 * 5 = 247 digits.
  EXPECT_EQ(text("Code(\"" + fifty + "\")"), codes);
  // Codes of every width and a character above 65535 (two UTF-16 codes) come back.
  const std::string mixed = "\u00e9t\u00e9 \u20ac 1\U0001F600 The quick brown fox jumps over the dogs!";
  // Length counts UTF-16 units: the 49 characters count as 50 because the emoji takes a surrogate
  // pair.
  EXPECT_EQ(text("Length(\"" + mixed + "\")"), "50");
  EXPECT_EQ(text("Char(Code(\"" + mixed + "\")) = \"" + mixed + "\""), "1");
  // The last character, "!" (33), leads with 2 digits; 49 groups of 5 follow.
  EXPECT_EQ(text("Length(Code(\"" + mixed + "\") + 0)"), "247");
}

TEST_F(CalculationTest, HostileNestingIsAnErrorNotAStackOverflow) {
  auto repeat = [](std::string_view piece, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
  };
  // 100000 levels of each construct must fail with kCalculation rather than exhaust the stack,
  // while the 150 levels checked below still evaluate.
  const size_t deep = 100000;
  const std::string hostile[] = {
      repeat("(", deep) + "1" + repeat(")", deep),
      repeat("(", deep), // never closed: refused before the end is reached
      repeat("-", deep) + "1",
      repeat("+", deep) + "1",
      repeat("not ", deep) + "1",
      repeat("2^", deep) + "2",
      repeat("Length(", deep) + "1" + repeat(")", deep),
      "1" + repeat(" & 1", deep), // a long chain is as deep as it is long
  };
  for (const std::string &expression : hostile) {
    Data result;
    // Only the first twelve characters go into a failure message, so a failing case does not print
    // a 100000-character expression.
    EXPECT_EQ(evaluate(expression, result), error::kCalculation) << expression.substr(0, 12);
  }
  // Nesting of a real calculation's size still runs.
  EXPECT_EQ(text(repeat("(", 150) + "1" + repeat(")", 150)), "1");
  EXPECT_EQ(text("0" + repeat(" + 1", 150)), "150");
  // 150 is an even count of not, so the pairs cancel and 1 is left.
  EXPECT_EQ(text(repeat("not ", 150) + "1"), "1");
}

TEST_F(CalculationTest, TimesBeyondADoublesSecondsStayDefined) {
  // 1.08e19 seconds is past 64-bit seconds: whole hours are shown.
  EXPECT_EQ(text("Time(3 * 10^15; 0; 0)"), "3000000000000000:00:00");
  Data result;
  const std::string huge = "GetAsNumber(\"" + std::string(400, '9') + "\")";
  EXPECT_EQ(evaluate("Time(" + huge + "; 0; 0)", result), error::kCalculation);
  // Minutes of opposite sign do not bring a 400-digit hour count back into range.
  EXPECT_EQ(evaluate("Time(" + huge + "; -" + huge + "; 0)", result), error::kCalculation);
}

TEST_F(CalculationTest, TextStylesCarryThroughToTheResult) {
  Data result;
  // Bold + Italic combines the two face flags, and RGB(255; 0; 0) becomes an opaque red with alpha
  // 255.
  ASSERT_EQ(evaluate(R"(TextStyleAdd("ab"; Bold + Italic) & "-" & TextColor("cd"; RGB(255; 0; 0)))", result), 0);
  const Text &text = result.asText();
  EXPECT_EQ(text.toUtf8(), "ab-cd");
  CharacterStyle boldItalic;
  boldItalic.face = face::kBold | face::kItalic;
  CharacterStyle red;
  red.color = {255, 0, 0, 255};
  // One run covers two units from offset 0 and the other covers two units from offset 3; the plain
  // "-" at offset 2 lies in no run.
  EXPECT_EQ(text.runs(), (std::vector<StyleRun>{{0, 2, boldItalic}, {3, 2, red}}));
}

TEST_F(CalculationTest, FieldsAnswerTheirValueAndType) {
  Field age;
  age.value.setNumber(42);
  age.typeName = "Number";
  // Stored in the shared HostState, which SetUp clears before the next test.
  HostState::instance().setField("People::Age", age);
  EXPECT_EQ(text(R"(FieldType("Quillet"; "People::Age"))"), "Standard Number Unindexed Regular 1");
  // The lower-case name still finds People::Age, so field names match without regard to case.
  EXPECT_EQ(text("people::age + 1"), "43");
}

TEST_F(CalculationTest, ContainerHoldsTheFileAndItsName) {
  const std::string path = ::testing::TempDir() + "fmhost_container_test.txt";
  std::ofstream(path) << "hello";
  Data result;
  ASSERT_EQ(evaluate("Container(\"" + path + "\")", result), 0);
  const Container &container = result.container();
  // A container read from a file holds two items: the file's bytes under FILE, then its name under
  // FNAM.
  ASSERT_EQ(container.count(), 2);
  EXPECT_EQ(container.at(0)->type.toString(), "FILE");
  EXPECT_EQ(container.at(0)->bytes, (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(container.at(1)->type.toString(), "FNAM");
  // The text of the container is the file's name without its directory.
  EXPECT_EQ(result.asText().toUtf8(), "fmhost_container_test.txt");
  std::remove(path.c_str());
}

TEST_F(CalculationTest, ReadTextFileKeepsEveryCharacterAndMakesLineEndsCR) {
  const std::string path = ::testing::TempDir() + "fmhost_text_file_test.txt";
  // Ten bytes are given with an explicit length so that the NUL is written. The CRLF and the lone
  // LF each become a CR, the NUL stays, and the two-byte UTF-8 é becomes one unit, so eight units
  // come back.
  std::ofstream(path, std::ios::binary) << std::string("a\r\nb\nc\0d\xc3\xa9", 10);
  Data result;
  ASSERT_EQ(evaluate("ReadTextFile(\"" + path + "\")", result), 0);
  EXPECT_EQ(result.asText().units(), std::u16string(u"a\rb\rc\0d\u00e9", 8));
  std::remove(path.c_str());
}

} // namespace
} // namespace fmhost
