// Text comparison through the real plug-in: the styled interleaving of two
// texts, the display settings of each kind of change, and the counts report.
#include "e2e_support.h"
#include "styled_text_view.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The display settings last for the plug-in's life, and one process may run
// many tests: every test leaves the settings a new plug-in starts with.
class Comparison : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
    restoreDefaults();
  }
  void TearDown() override {
    restoreDefaults();
    run.session().shutdown();
  }

  void restoreDefaults() {
    run.text("QuilletStyleAddedText(RGB(0; 200; 0); \"\")");
    run.text("QuilletStyleDeletedText(RGB(200; 0; 0); \"strikethrough\")");
    run.text("QuilletStyleModifiedText(RGB(0; 0; 200); \"\")");
  }

  std::string compare(const std::string &arguments) {
    fmhost::Evaluation result = run.session().evaluate("QuilletDifferencesBetween(" + arguments + ")");
    EXPECT_EQ(result.error, 0) << arguments;
    return styledView(result.value.asText());
  }

  PluginRun run{quilletPlugin()};
};

// A plug-in whose settings nobody has touched yet.
class FreshComparison : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  PluginRun run{quilletPlugin()};
};

TEST_F(FreshComparison, ChangesShowInTheDefaultStylesBeforeAnySetting) {
  struct Case {
    const char *texts;
    const char *expected;
  } cases[] = {
      {"\"\"; \"abc\"", "[abc|0,200,0|0]"},
      {"\"abc\"; \"\"", "[abc|200,0,0|1]"},
      {"\"a b c\"; \"a x c\"", "a[ x|0,0,200|0] c"},
      {"\"a b c\"; \"a x c\"; \"verbose\"", "a[ b|200,0,0|1][ x|0,200,0|0] c"},
  };
  for (const auto &c : cases) {
    fmhost::Evaluation result = run.session().evaluate(std::string("QuilletDifferencesBetween(") + c.texts + ")");
    EXPECT_EQ(styledView(result.value.asText()), c.expected) << c.texts;
  }
}

TEST_F(Comparison, EqualTextsComeBackUnstyled) {
  EXPECT_EQ(compare("\"a¶b\"; \"a¶b\""), "a\rb");
  EXPECT_EQ(compare("\"a¶b¶¶\"; \"a¶b\""), "a\rb\r\r") << "trailing empty lines do not count";
  EXPECT_EQ(compare("\"\"; \"\""), "");
}

TEST_F(Comparison, AnEmptySideShowsTheOtherWhollyInItsStyle) {
  run.text("QuilletStyleAddedText(\"\"; \"\"; \"<\"; \">\")");
  EXPECT_EQ(compare("\"\"; \"abc¶d\""), "[abc\rd|0,255,0|0]") << "empty colour is green; no open or close text";
  EXPECT_EQ(compare("\"abc\"; \"\""), "[abc|200,0,0|1]");
}

TEST_F(Comparison, AChangedWordShowsInItsNewFormOrBothFormsWhenVerbose) {
  EXPECT_EQ(compare("\"a b c¶d\"; \"a x c¶d\""), "a[ x|0,0,200|0] c\rd");
  for (const char *option : {"\"verbose=true\"", "\"verbose\"", "\"Verbose=TRUE\"", "\"verbose=1\""}) {
    EXPECT_EQ(compare(std::string("\"a b c¶d\"; \"a x c¶d\"; ") + option), "a[ b|200,0,0|1][ x|0,200,0|0] c\rd")
        << option;
  }
  EXPECT_EQ(compare("\"a b c\"; \"a x c\"; \"verbose=no\""), "a[ x|0,0,200|0] c");
  EXPECT_EQ(countOf(run.log(), "WARNING: Legacy argument format for parameter 'verbose' at position 0"), 1)
      << "only the positional form is the older way of calling";
}

TEST_F(Comparison, LinesAndWordsAddedAndRemoved) {
  EXPECT_EQ(compare("\"A¶B¶C\"; \"A¶C\""), "A[\rB|200,0,0|1]\rC") << "the line break goes with the removed paragraph";
  EXPECT_EQ(compare("\"A¶C\"; \"A¶B¶C\""), "A[\rB|0,200,0|0]\rC");
  EXPECT_EQ(compare("\"A¶B\"; \"A\""), "A[\rB|200,0,0|1]") << "a deletion at the end";
  // Words of a replaced block of two lines; the kept line break has no space in front of it.
  EXPECT_EQ(compare("\"a b¶c d¶e\"; \"a x¶c d y¶e\""), "a[ x|0,0,200|0]\rc d[ y|0,200,0|0]\re");
  // A paragraph break added inside a line: the word after the added words keeps its space.
  EXPECT_EQ(compare("\"a b d\"; \"a b¶c d\""), "a b[\rc|0,200,0|0] d");
}

// Words and separators come out exactly as in the two texts: no space that is in neither.
TEST_F(Comparison, AChangedBlockOverSeveralLinesAddsNoSpace) {
  EXPECT_EQ(compare("\"a b¶c d\"; \"a x¶c y\""), "a[ x|0,0,200|0]\rc[ y|0,0,200|0]");
  EXPECT_EQ(compare("\"a b¶c d\"; \"a x¶c y\"; \"verbose\""),
            "a[ b|200,0,0|1][ x|0,200,0|0]\rc[ d|200,0,0|1][ y|0,200,0|0]");
  EXPECT_EQ(compare("\"a b¶c d\"; \"a\""), "a[ b\rc d|200,0,0|1]") << "inside a struck-out deletion";
  EXPECT_EQ(compare("\"b c\"; \"c\""), "[b |200,0,0|1]c") << "a removed first word takes its space along";
  EXPECT_EQ(compare("\" a b\"; \"a b\""), "[ |200,0,0|1]a b") << "a removed leading space shows";
}

TEST_F(Comparison, AHiddenKindLeavesItsChangesOut) {
  run.text("QuilletStyleDeletedText(\"\"; \"-1\")");
  EXPECT_EQ(compare("\"A¶B¶C\"; \"A¶C\""), "A\rC");
  EXPECT_EQ(compare("\"a b c\"; \"a c\""), "a c");
  EXPECT_TRUE(contains(run.log(), "INFO: Setting deleted text to -1"));
  run.text("QuilletStyleDeletedText(\"\"; \"-1\"; \"(\"; \")\")");
  EXPECT_EQ(compare("\"A¶B¶C\"; \"A¶C\""), "A()\rC") << "open and close texts stay, unstyled";
}

TEST_F(Comparison, OpenAndCloseTextsWrapAnAddedParagraph) {
  run.text("QuilletStyleAddedText(\"\"; \"bold\"; \"<+\"; \"+>\")");
  EXPECT_EQ(compare("\"A¶C\"; \"A¶B¶C\""), "A[<+\rB+>|0,255,0|256]\rC");
  run.text("QuilletStyleAddedText(\"red\"; \"\")");
  EXPECT_EQ(compare("\"A¶C\"; \"A¶B¶C\""), "A[\rB|255,0,0|0]\rC") << "a new setting drops the open and close texts";
}

// What a colour argument accepts, as a failed conversion tells the user.
const std::string kColours =
    ". A colour is written as a code such as #FF0000 or #F00, a number from 0 to 16777215, rgb(255, 0, 0), or a "
    "name: black, blue, cyan, dark_gray, gray, green, light_gray, magenta, orange, pink, red, white, yellow.";

TEST_F(Comparison, ABadColourFailsTheSettingAndIsTheLastError) {
  EXPECT_EQ(run.text("QuilletPatternMatchAll(\"abc\"; \"(\")"), "ERROR");
  FMError error = 0;
  run.text("QuilletStyleAddedText(\"rgb(1.5, 2, 3)\"; \"bold\")", &error);
  EXPECT_EQ(error, -1) << "a failed conversion fails the call";
  EXPECT_EQ(run.text("QuilletLastError"),
            "Argument 1 of QuilletStyleAddedText cannot be used: rgb(1.5, 2, 3) is not a valid color format" + kColours)
      << "not the earlier call's error, and not read as rgb(1, 5, 2)";
  EXPECT_EQ(compare("\"A¶C\"; \"A¶B¶C\""), "A[\rB|0,200,0|0]\rC") << "the setting before stays";
  // Three hex digits read as web colours read them, never as #000FFF.
  EXPECT_EQ(run.text("QuilletStyleAddedText(\"#FFF\"; \"\")"), "1");
  EXPECT_EQ(compare("\"A¶C\"; \"A¶B¶C\""), "A[\rB|255,255,255|0]\rC");
  run.text("QuilletStyleAddedText(\"16777216\"; \"\")", &error);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(run.text("QuilletLastError"),
            "Argument 1 of QuilletStyleAddedText cannot be used: 16777216 is not a valid color format" + kColours)
      << "past 24 bits a code would wrap around to another colour";
}

TEST_F(Comparison, ReportCountsRunsAndCharacters) {
  struct Case {
    const char *texts;
    const char *expected;
  } cases[] = {
      {"\"a¶b\"; \"a¶b\"", "additions: 0 0\rmodifications: 0 0\rdeletions: 0 0"},
      {"\"\"; \"hello\"", "additions: 1 5\rmodifications: 0 0\rdeletions: 0 0"},
      {"\"hello\"; \"\"", "additions: 0 0\rmodifications: 0 0\rdeletions: 1 5"},
      {"\"A¶B¶C¶D¶E\"; \"A¶C¶E\"", "additions: 0 0\rmodifications: 0 0\rdeletions: 2 2"},
      {"\"A¶B¶C\"; \"A¶BB¶CC¶C\"", "additions: 0 0\rmodifications: 1 7\rdeletions: 0 0"},
      {"\"A¶C\"; \"A¶BB¶CC¶C\"", "additions: 1 5\rmodifications: 0 0\rdeletions: 0 0"},
      {"\"a b c\"; \"a x y c\"", "additions: 0 0\rmodifications: 1 3\rdeletions: 0 0"},
      // A space at the start of a line is an empty word: its run holds the one space, not nothing.
      {"\" a b\"; \"a b\"", "additions: 0 0\rmodifications: 0 0\rdeletions: 1 1"},
      {"\"a b\"; \" a b\"", "additions: 1 1\rmodifications: 0 0\rdeletions: 0 0"},
      {"\"a  b\"; \"a b\"", "additions: 0 0\rmodifications: 0 0\rdeletions: 1 1"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run.text(std::string("QuilletDifferenceReport(") + c.texts + ")"), c.expected) << c.texts;
  }
}

} // namespace
