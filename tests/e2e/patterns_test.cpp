// The pattern functions through the real plug-in: match-all and its flags,
// replace-all with groups and styling, highlight on the argument's own text.
#include "e2e_support.h"
#include "styled_text_view.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

class Patterns : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  std::string styled(const std::string &expression) {
    fmhost::Evaluation result = run.session().evaluate(expression);
    EXPECT_EQ(result.error, 0) << expression;
    return styledView(result.value.asText());
  }

  PluginRun run{quilletPlugin()};
};

TEST_F(Patterns, MatchAllListsEveryMatchOnItsOwnLine) {
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"a1b22c333\"; \"[0-9]+\")"), "1\r22\r333");
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"ab\"; \"x*\")"), "\r\r") << "empty matches count";
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"\"; \"\")"), "");
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"a¶b\"; \"a.b\")"), "a\nb") << "a line break inside a match stays";
}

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
  for (const auto &c : cases) {
    EXPECT_EQ(run.text(std::string("QuilletPatternMatchAll(\"xABCx\"; \"abc\"") + c.flags + ")"), c.expected)
        << c.flags;
  }
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"xABCx\"; \"abc\"; \"-\"; \"flags=CaseInsensitive\")"), "xABCx")
      << "replace-all wants lower case too";
  EXPECT_TRUE(contains(run.log(), "WARNING: CaseInsensitive is not a valid regex flag"));
}

TEST_F(Patterns, PatternFailuresBecomeTheLastError) {
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"abc\"; \"\")"), "ERROR");
  EXPECT_EQ(run.text("QuilletLastError"), "The regular expression was empty.");
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"abc\"; \"\"; \"x\")"), "ERROR");
  EXPECT_EQ(run.text("QuilletLastError"), "The regular expression was empty.");
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"\"; \"\"; \"x\")"), "") << "nothing to search, nothing to fail";
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"abc\"; \"(b\"; \"x\")"), "ERROR");
  EXPECT_EQ(run.text("QuilletLastError"), "Invalid regular expression: (b");
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"abc\"; \"b\"; \"$x\")"), "ERROR") << "$ needs a digit";
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"abc\"; \"b\"; \"x\"; \"colorRGB=red\")"), "ERROR");
  EXPECT_NE(run.text("QuilletLastError").find("red"), std::string::npos);
  EXPECT_EQ(run.text("QuilletHighlight(\"abc\"; \"b\"; \"size=-5\")"), "ERROR") << "no wrap-around to 65531 points";
  EXPECT_EQ(run.text("QuilletLastError"), "Invalid size '-5': expected a whole number of points from 0 to 65535");
}

TEST_F(Patterns, ReplaceAllSwapsInGroupsWithinTheGroupCount) {
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"john smith\"; \"([a-z]+) ([a-z]+)\"; \"$2, $1\")"), "smith, john");
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"ab\"; \"(a)\"; \"$12\")"), "a2b") << "12 exceeds the group count";
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"ab\"; \"(a)\"; \"$2\")"), "Invalid replacement pattern: No group 2");
  EXPECT_EQ(run.text("QuilletPatternReplaceAll(\"a-b\"; \"-\"; \"¶\")"), "a\rb");
}

TEST_F(Patterns, ReplaceAllStylesTheReplacementsByOptionOrPosition) {
  EXPECT_EQ(styled("QuilletPatternReplaceAll(\"a1b2c\"; \"[0-9]\"; \"#\"; \"styles=bold\")"),
            "a[#|0,0,0|256]b[#|0,0,0|256]c");
  EXPECT_EQ(styled("QuilletPatternReplaceAll(\"a1b\"; \"[0-9]\"; \"##\"; \"16711680\"; \"bold\")"),
            "a[##|255,0,0|256]b");
  EXPECT_EQ(styled("QuilletPatternReplaceAll(\"a1b\"; \"[0-9]\"; \"#\"; \"colorRGB=255\"; \"size=20\")"),
            "a[#|0,0,255|0|20]b");
}

TEST_F(Patterns, HighlightStylesMatchesOnTheArgumentsOwnText) {
  EXPECT_EQ(styled("QuilletHighlight(\"one two one\"; \"one\")"), "[one|0,0,255|256] two [one|0,0,255|256]");
  EXPECT_EQ(styled("QuilletHighlight(\"one two\"; \"two\"; \"65280\"; \"italic\")"), "one [two|0,255,0|512]");
  EXPECT_EQ(styled("QuilletHighlight(\"xABC\"; \"abc\"; \"flags=CaseInsensitive\")"), "x[ABC|0,0,255|256]")
      << "highlight accepts flag names in any case";
  EXPECT_EQ(styled("QuilletHighlight(TextColor(\"abc\"; RGB(255; 0; 0)); \"b\")"),
            "[a|255,0,0|0][b|0,0,255|256][c|255,0,0|0]")
      << "styles outside the matches stay";
  EXPECT_EQ(styled("QuilletHighlight(\"abc\"; \"\")"), "abc");
}

TEST_F(Patterns, HighlightDollarMatchesAtEveryParagraphEnd) {
  EXPECT_EQ(styled("QuilletHighlight(\"ab¶cd¶ef\"; \"[a-z]$\")"),
            "a[b|0,0,255|256]\rc[d|0,0,255|256]\re[f|0,0,255|256]");
}

} // namespace
