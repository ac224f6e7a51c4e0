// The pattern functions through the real plug-in: match-all and its flags,
// replace-all with groups and styling, highlight on the argument's own text.
#include "e2e_support.h"
#include "styled_text_view.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The fixture's run member is built before SetUp, and each test gets a freshly initialized plug-in
// that TearDown shuts down.
class Patterns : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  // EXPECT rather than ASSERT is used so the styled view is still returned after an error, with
  // the expression named in the failure.
  std::string styled(const std::string &expression) {
    fmhost::Evaluation result = run.session().evaluate(expression);
    EXPECT_EQ(result.error, 0) << expression;
    return styledView(result.value.asText());
  }

  PluginRun run{quilletPlugin()};
};

TEST_F(Patterns, MatchAllListsEveryMatchOnItsOwnLine) {
  // Matches are joined with "\r", FileMaker's paragraph separator; three number runs give three
  // lines.
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"a1b22c333\"; \"[0-9]+\")"), "1\r22\r333");
  // "x*" on "ab" matches empty at positions 0, 1 and 2. Three empty matches joined by two
  // separators give "\r\r".
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"ab\"; \"x*\")"), "\r\r") << "empty matches count";
  // Empty text with an empty pattern gives "" rather than the empty-pattern error that non-empty
  // text gets.
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"\"; \"\")"), "");
  // A line break inside a match comes back as "\n", which keeps it apart from the "\r" that
  // separates matches.
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"a¶b\"; \"a.b\")"), "a\nb") << "a line break inside a match stays";
}

// Each case appends an optional flags argument to the same call on "xABCx" with the pattern "abc".
TEST_F(Patterns, FlagsDefaultToCaseInsensitiveAndOnlyNamedFlagsApply) {
  struct Case {
    const char *flags;
    const char *expected;
  } cases[] = {
      {"", "ABC"},                                        // default flags
      {"; \"flags=multiline\"", ""},                      // named flags replace the defaults
      {"; \"flags=caseinsensitive+multiline\"", "ABC"},
      {"; \"flags=caseinsensitive multiline\"", "ABC"},
      {"; \"flags=CaseInsensitive\"", ""},                // match-all wants lower case: no flag at all
  };
  // The flags text is placed just before the closing parenthesis, so the empty case calls
  // match-all with two arguments.
  for (const auto &c : cases) {
    EXPECT_EQ(run.text(std::string("QuilletPatternMatchAll(\"xABCx\"; \"abc\"") + c.flags + ")"), c.expected)
        << c.flags;
  }
  // Replace-all also ignores the mixed-case flag name, so the text comes back unchanged.
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"xABCx\"; \"abc\"; \"-\"; \"flags=CaseInsensitive\")"), "xABCx")
      << "replace-all wants lower case too";
  // The ignored flag name is reported only as a warning in the log.
  EXPECT_TRUE(contains(run.log(), "WARNING: CaseInsensitive is not a valid regex flag"));
}

TEST_F(Patterns, PatternFailuresBecomeTheLastError) {
  // A failing pattern call returns "ERROR", and the last-error function then gives the reason.
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"abc\"; \"\")"), "ERROR");
  EXPECT_EQ(run.text("QuilletLastError"), "The regular expression was empty.");
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"abc\"; \"\"; \"x\")"), "ERROR");
  EXPECT_EQ(run.text("QuilletLastError"), "The regular expression was empty.");
  // Replace-all with empty text and an empty pattern returns "" without setting an error.
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"\"; \"\"; \"x\")"), "") << "nothing to search, nothing to fail";
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"abc\"; \"(b\"; \"x\")"), "ERROR");
  EXPECT_EQ(run.text("QuilletLastError"), "Invalid regular expression: (b: Unclosed group");
  const std::string colours = "expected a whole number from 0 to 16777215 such as 16711680 for red (0xRRGGBB in decimal)";
  // A colour past 24 bits would wrap around to another colour (-1 was white).
  for (const char *color : {"red", "-1", "99999999999", "16777216"}) {
    EXPECT_EQ(run.text(std::string("QuilletPatternReplaceAll(\"abc\"; \"b\"; \"x\"; \"colorRGB=") + color + "\")"),
              "ERROR");
    EXPECT_EQ(run.text("QuilletLastError"), std::string("Invalid colorRGB '") + color + "': " + colours);
  }
  EXPECT_EQ(run.text("QuilletHighlight(\"abc\"; \"b\"; \"colorRGB=-1\")"), "ERROR");
  // A negative size is refused rather than wrapped to 65531 points; the message gives the 0..65535
  // range.
  EXPECT_EQ(run.text("QuilletHighlight(\"abc\"; \"b\"; \"size=-5\")"), "ERROR") << "no wrap-around to 65531 points";
  EXPECT_EQ(run.text("QuilletLastError"), "Invalid size '-5': expected a whole number of points from 0 to 65535");
}

TEST_F(Patterns, ABadReplacementFailsWithAPlainMessageNamingIt) {
  const std::string dollar = "a $ must be followed by a group number or {name} (write \\$ for a dollar sign)";
  struct Case {
    const char *replacement; // as written in the calculation
    std::string message;
  } cases[] = {
      {"${name}", "Invalid replacement '${name}': the pattern has no group named 'name'"},
      {"x\\\\", "Invalid replacement 'x\\': it ends in a backslash, which has nothing left to escape "
                 "(write \\\\ for a backslash)"},
      {"$", "Invalid replacement '$': " + dollar},
      {"$a", "Invalid replacement '$a': " + dollar},
  };
  // Each bad replacement must return "ERROR" and leave its own message as the last error.
  for (const auto &c : cases) {
    EXPECT_EQ(run.text(std::string("QuilletPatternReplaceAll(\"abc\"; \"b\"; \"") + c.replacement + "\")"), "ERROR")
        << c.replacement;
    EXPECT_EQ(run.text("QuilletLastError"), c.message);
  }
  // Named groups in ${name} form are swapped in by name.
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"john smith\"; \"(?<first>[a-z]+) (?<last>[a-z]+)\"; "
                     "\"${last}, ${first}\")"),
            "smith, john");
}

TEST_F(Patterns, ReplaceAllSwapsInGroupsWithinTheGroupCount) {
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"john smith\"; \"([a-z]+) ([a-z]+)\"; \"$2, $1\")"), "smith, john");
  // With one group, "$12" is read as group 1 followed by a literal "2": "a" is replaced by "a2",
  // giving "a2b".
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"ab\"; \"(a)\"; \"$12\")"), "a2b") << "12 exceeds the group count";
  // For a group number at or below 9 that does not exist, the result itself is the message text
  // rather than "ERROR".
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"ab\"; \"(a)\"; \"$2\")"), "Invalid replacement pattern: No group 2");
  // A ¶ in the replacement comes back as "\r".
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"a-b\"; \"-\"; \"¶\")"), "a\rb");
}

TEST_F(Patterns, ReplaceAllStylesTheReplacementsByOptionOrPosition) {
  // The view writes each styled run as [text|r,g,b|style] or [text|r,g,b|style|size]. Here the
  // "styles=bold" option shows as style 256 in black.
  EXPECT_EQ(styled("QuilletPatternReplaceAll(\"a1b2c\"; \"[0-9]\"; \"#\"; \"styles=bold\")"),
            "a[#|0,0,0|256]b[#|0,0,0|256]c");
  // Positional arguments work too: 16711680 is 0xFF0000, which gives 255,0,0, and "bold" gives
  // 256.
  EXPECT_EQ(styled("QuilletPatternReplaceAll(\"a1b\"; \"[0-9]\"; \"##\"; \"16711680\"; \"bold\")"),
            "a[##|255,0,0|256]b");
  // colorRGB=255 is 0x0000FF, so the blue part is 255. With no style the view shows 0, and the
  // size of 20 comes last.
  EXPECT_EQ(styled("QuilletPatternReplaceAll(\"a1b\"; \"[0-9]\"; \"#\"; \"colorRGB=255\"; \"size=20\")"),
            "a[#|0,0,255|0|20]b");
}

TEST_F(Patterns, HighlightStylesMatchesOnTheArgumentsOwnText) {
  // Highlighting with no options marks every match in 0,0,255 with style 256.
  EXPECT_EQ(styled("QuilletHighlight(\"one two one\"; \"one\")"), "[one|0,0,255|256] two [one|0,0,255|256]");
  EXPECT_EQ(styled("QuilletHighlight(\"one two\"; \"two\"; \"65280\"; \"italic\")"), "one [two|0,255,0|512]");
  // Unlike match-all, highlight accepts the mixed-case flag name and matches "ABC" without regard
  // to case.
  EXPECT_EQ(styled("QuilletHighlight(\"xABC\"; \"abc\"; \"flags=CaseInsensitive\")"), "x[ABC|0,0,255|256]")
      << "highlight accepts flag names in any case";
  // The red colour stays on "a" and "c", while the matched "b" takes the highlight colour instead.
  EXPECT_EQ(styled("QuilletHighlight(TextColor(\"abc\"; RGB(255; 0; 0)); \"b\")"),
            "[a|255,0,0|0][b|0,0,255|256][c|255,0,0|0]")
      << "styles outside the matches stay";
  // An empty pattern leaves the text unstyled instead of failing.
  EXPECT_EQ(styled("QuilletHighlight(\"abc\"; \"\")"), "abc");
}

TEST_F(Patterns, HighlightDollarMatchesAtEveryParagraphEnd) {
  // For highlight, "$" matches before each "\r", so the last letter of every paragraph is marked,
  // not only the last letter of the text.
  EXPECT_EQ(styled("QuilletHighlight(\"ab¶cd¶ef\"; \"[a-z]$\")"),
            "a[b|0,0,255|256]\rc[d|0,0,255|256]\re[f|0,0,255|256]");
}

TEST_F(Patterns, EveryCharacterIsKeptNulIncluded) {
  // The NUL is built as its own string because a "\0" inside a C literal would end the string
  // there.
  const std::string nul(1, '\0');
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"a" + nul + "b\"; \"b\"; \"c\")"), "a" + nul + "c");
  // "." matches the NUL, and the NUL is returned inside the match.
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"a" + nul + "b\"; \"a.b\")"), "a" + nul + "b");
  EXPECT_EQ(styled("QuilletPatternReplaceAll(\"a" + nul + "b\"; \"b\"; \"c\"; \"styles=bold\")"),
            "a" + nul + "[c|0,0,0|256]")
      << "a styled result too";
  EXPECT_EQ(styled("QuilletHighlight(\"a" + nul + "b\"; \"b\")"), "a" + nul + "[b|0,0,255|256]");
}

// The matcher recurses for every character of a repeated group: 1,600 characters used to
// overflow FileMaker's thread's stack.
TEST_F(Patterns, ALongTextWithARepeatedGroupIsMatchedOffFileMakersStack) {
  // 1,600 characters is the length named in the comment above, and 50,000 is well past it.
  for (size_t length : {1600u, 50000u}) {
    const std::string text(length, 'a');
    const std::string matched = run.text("QuilletPatternMatchAll(\"" + text + "\"; \"(a|b)*\")");
    // A full match is followed by an empty match at the end. For "aaa", for example, the result is
    // "aaa" + "\r".
    EXPECT_TRUE(matched == text + "\r") << length << " characters gave " << matched.substr(0, 200);
    // The same two matches, the full text and the empty end, are each replaced by "x".
    EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"" + text + "\"; \"(a|b)*\"; \"x\")"), "xx");
    // The text plus "b" is length + 1 characters. The view wraps it in "[" and "|0,0,255|256]",
    // which add 14 more, so the total is length + 15.
    EXPECT_EQ(styled("QuilletHighlight(\"" + text + "b\"; \"(a|b)*b\")").size(), length + 15);
  }
}

// Nested repetition takes time that doubles with every letter: the call stops at its bound.
TEST_F(Patterns, APatternThatWouldRunForHoursIsStoppedAtItsTimeBound) {
  // The trailing "c" means "$" can never match, so the nested groups try every split of the 40
  // letters.
  const std::string text = std::string(40, 'a') + "c";
  const std::string message =
      "The pattern took too long: matching was stopped after 5 seconds. Nested repetition such as (a+)+ makes the "
      "time double with every character that does not lead to a match; write the pattern without it (a+ instead "
      "of (a+)+). The bound is com.kivro.quillet.patternTimeLimitSeconds in the framework properties file.";
  // Match-all and highlight each hit the bound and get the same message.
  for (const std::string &call : {"QuilletPatternMatchAll(\"" + text + "\"; \"((a+)+)+$\")",
                                  "QuilletHighlight(\"" + text + "\"; \"((a+)+)+$\")"}) {
    EXPECT_EQ(run.text(call), "ERROR") << call;
    EXPECT_EQ(run.text("QuilletLastError"), message);
  }
  // After a call is stopped, the next pattern call must run normally.
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"a1\"; \"[0-9]\")"), "1") << "the next call runs as usual";
}

} // namespace
