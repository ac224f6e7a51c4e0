// The plug-in's function catalogue: what FileMaker sees registered, and the
// checks the document functions make before any document work.
#include "e2e_support.h"
#include "styled_text_view.h"

#include <gtest/gtest.h>

#include <map>

using namespace e2e;

namespace {

// Each test inits the session and requires the current extension version back, then shuts the
// session down afterwards. Every test therefore runs against functions registered in its own
// fixture.
class Catalogue : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  PluginRun run{quilletPlugin()};
};

// Looks up each registered name in the map, so the order of registration does not matter. The size
// check catches a count that differs from the expectations.
TEST_F(Catalogue, AllTwentyFunctionsWithTheirPrototypesAndCounts) {
  struct Entry {
    const char *signature;
    int minArgs;
    int maxArgs;
  };
  // Each prototype is the text FileMaker shows. minArgs and maxArgs are compared exactly as listed
  // here.
  const std::map<std::string, Entry> expected = {
      {"QuilletVersion", {"QuilletVersion", 0, 0}},
      {"QuilletLastError", {"QuilletLastError", 0, 0}},
      {"QuilletDocLoad", {"QuilletDocLoad( containerOrUrl { ; password=xxxxx } )", 1, -1}},
      {"QuilletDocListFields", {"QuilletDocListFields", 0, 0}},
      {"QuilletDocReadValue", {"QuilletDocReadValue( name )", 1, 1}},
      {"QuilletDocWriteValue", {"QuilletDocWriteValue( name ; value )", 2, 2}},
      {"QuilletDocSubstitute", {"QuilletDocSubstitute( searchText ; replaceText )", 2, 2}},
      {"QuilletDocSaveFile", {"QuilletDocSaveFile( path {; flatten=true } )", 1, -1}},
      {"QuilletDocSaveContainer", {"QuilletDocSaveContainer( newName {; flatten=true } )", 1, -1}},
      {"QuilletDocCancel", {"QuilletDocCancel", 0, 0}},
      {"QuilletFileAsText", {"QuilletFileAsText( fileOrContainer{; param1=value1; param2=value2} )", 1, -1}},
      {"QuilletFileAsKeywords", {"QuilletFileAsKeywords( fileOrContainer )", 1, 1}},
      {"QuilletStyleAddedText", {"QuilletStyleAddedText( color ; styles { ; open ; close } )", 2, 4}},
      {"QuilletStyleDeletedText", {"QuilletStyleDeletedText( color ; styles { ; open ; close } )", 2, 4}},
      {"QuilletStyleModifiedText", {"QuilletStyleModifiedText( color ; styles { ; open ; close } )", 2, 4}},
      {"QuilletDifferencesBetween", {"QuilletDifferencesBetween( someText ; otherText { ; options } )", 2, -1}},
      {"QuilletDifferenceReport", {"QuilletDifferenceReport( someText ; otherText )", 2, 2}},
      {"QuilletHighlight",
       {"QuilletHighlight( text; highlightPattern {; param1=value1 ; param2=value2 ; ...} )", 2, -1}},
      {"QuilletPatternReplaceAll",
       {"QuilletPatternReplaceAll( text; regex; replacement {; param1=value1 ; param2=value2 ; ...} )", 3, -1}},
      {"QuilletPatternMatchAll", {"QuilletPatternMatchAll( text; regex {; flags=flag1+flag2+flag3+...} )", 2, -1}},
  };
  auto functions = run.session().functions();
  EXPECT_EQ(functions.size(), expected.size());
  for (const auto &function : functions) {
    auto entry = expected.find(function.name);
    // ASSERT stops the test at the first unknown name, because its entry would be end() and cannot
    // be read.
    ASSERT_NE(entry, expected.end()) << "unexpected function " << function.name;
    EXPECT_EQ(function.prototype, entry->second.signature);
    EXPECT_EQ(function.minArgs, entry->second.minArgs) << function.name;
    EXPECT_EQ(function.maxArgs, entry->second.maxArgs) << function.name;
  }
}

// The pairs show the order of checks. An empty name, search text or source fails with its own
// message even when no document is loaded. A non-empty one reaches the loaded-document check. An
// empty replacement text is accepted.
TEST_F(Catalogue, DocumentFunctionsCheckTheirArgumentsBeforeTheDocument) {
  const std::string loadFirst = "You must load a document using the QuilletDocLoad function first";
  struct Case {
    const char *call;
    std::string lastError;
  } cases[] = {
      {"QuilletDocListFields", loadFirst},
      {"QuilletDocReadValue(\"\")", "Name must not be empty"},
      {"QuilletDocReadValue(\"x\")", loadFirst},
      {"QuilletDocWriteValue(\"\"; 1)", "Name must not be empty"},
      {"QuilletDocWriteValue(\"x\"; 1)", loadFirst},
      {"QuilletDocSubstitute(\"\"; \"x\")", "searchString must not be empty"},
      {"QuilletDocSubstitute(\"a\"; \"\")", loadFirst},
      {"QuilletDocSaveFile(\"/tmp/x.docx\")", loadFirst},
      {"QuilletDocSaveContainer(\"x.docx\")", loadFirst},
      {"QuilletDocLoad(\"\")", "containerOrUrl must not be empty"},
  };
  for (const auto &c : cases) {
    // Every failure answers the text ERROR and leaves its reason in QuilletLastError, read by the
    // next call.
    EXPECT_EQ(run.text(c.call), "ERROR") << c.call;
    EXPECT_EQ(run.text("QuilletLastError"), c.lastError) << c.call;
  }
}

// A failed load must leave no document behind. ListFields still fails afterwards, and Cancel with
// nothing open still answers 1.
TEST_F(Catalogue, AFailedLoadLeavesNothingOpenAndEmptyExtractionArgumentsGiveEmptyResults) {
  EXPECT_EQ(run.text("QuilletDocLoad(\"/nonexistent-quillet/report.docx\")"), "ERROR");
  EXPECT_TRUE(run.text("QuilletLastError").starts_with("No such file: "));
  EXPECT_EQ(run.text("QuilletDocListFields"), "ERROR");
  EXPECT_EQ(run.text("QuilletDocCancel"), "1");
  EXPECT_EQ(run.text("QuilletLastError"), "") << "a successful call clears the last error";
  // Empty arguments to the extraction functions answer an empty text, not ERROR.
  EXPECT_EQ(run.text("QuilletFileAsText(\"\")"), "");
  EXPECT_EQ(run.text("QuilletFileAsKeywords(\"\")"), "");
}

// Each setting call answers 1 and changes how the next QuilletDifferencesBetween styles its parts.
// An empty colour gives the kind's own default colour, while a given colour and styles replace it.
// The expected strings are compared through styledView.
TEST_F(Catalogue, StyleFunctionsTakeAColourOrTheirKindsDefault) {
  struct Case {
    const char *setting;
    const char *texts;
    const char *expected;
  } cases[] = {
      {"QuilletStyleAddedText(\"\"; \"\")", "\"\"; \"ab\"", "[ab|0,255,0|0]"},
      {"QuilletStyleAddedText(\"#FF0000\"; \"bold+italic\")", "\"\"; \"ab\"", "[ab|255,0,0|768]"},
      {"QuilletStyleDeletedText(\"\"; \"\")", "\"ab\"; \"\"", "[ab|255,0,0|0]"},
      {"QuilletStyleModifiedText(\"\"; \"underline\")", "\"a b\"; \"a c\"", "a[ c|0,0,255|1024]"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run.text(c.setting), "1") << c.setting;
    // The first text is the old one and the second the new one: going from "" to "ab" is an
    // addition, and from "ab" to "" is a deletion.
    fmhost::Evaluation result = run.session().evaluate(std::string("QuilletDifferencesBetween(") + c.texts + ")");
    EXPECT_EQ(styledView(result.value.asText()), c.expected) << c.setting;
  }
  // Back to the defaults for whatever runs next in this process.
  run.text("QuilletStyleAddedText(RGB(0; 200; 0); \"\")");
  run.text("QuilletStyleDeletedText(RGB(200; 0; 0); \"strikethrough\")");
  run.text("QuilletStyleModifiedText(RGB(0; 0; 200); \"\")");
}

} // namespace
