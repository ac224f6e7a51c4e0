/*
 * Tests the console's function reference. referenceFor finds an entry by its whole name in any
 * case and gives something that tests false when nothing matches; the entry holds the name,
 * prototype, argument counts and a text that opens with the prototype line. referenceNames lists
 * every entry with the Quillet functions first, and the argument counts are checked against
 * findHostFunction, which is looked up by lower-case name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "calc/host_functions.h"
#include "console/function_reference.h"

namespace fmhost {
namespace {

// Lower-cases byte by byte through unsigned char, because std::tolower on a negative char is
// undefined; findHostFunction is asked with lower-case names.
std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A maxArgs of -1, as for QuilletDocLoad, means no upper limit. Asking for "Quillet" or an empty
// name finds nothing, so a prefix of a name is no match.
TEST(FunctionReferenceTest, FindsEntriesByNameInAnyCase) {
  struct Case {
    const char *asked;
    const char *name;
    const char *prototype;
    int minArgs, maxArgs;
  } cases[] = {
      {"QUILLETVERSION", "QuilletVersion", "QuilletVersion", 0, 0},
      {"quilletdocload", "QuilletDocLoad", "QuilletDocLoad( containerOrUrl { ; password=xxxxx } )", 1, -1},
      {"let", "Let", "Let ( [ var1 = expression1 ; var2 = expression2 ] ; calculation )", 2, 2},
      {"If", "If", "If ( test ; result1 { ; result2 } )", 2, 3},
  };
  for (const Case &c : cases) {
    const auto found = referenceFor(c.asked);
    ASSERT_TRUE(found) << c.asked;
    EXPECT_EQ(found->name, c.name);
    EXPECT_EQ(found->prototype, c.prototype);
    EXPECT_EQ(found->minArgs, c.minArgs) << c.asked;
    EXPECT_EQ(found->maxArgs, c.maxArgs) << c.asked;
    EXPECT_TRUE(found->text.starts_with(std::string(c.prototype) + "\n")) << found->text;
  }
  EXPECT_FALSE(referenceFor("Quillet"));
  EXPECT_FALSE(referenceFor(""));
}

TEST(FunctionReferenceTest, TextHoldsTheErrorsAndARunnableExample) {
  const auto load = referenceFor("QuilletDocLoad");
  ASSERT_TRUE(load);
  // The text lists each error condition on its own line indented by two spaces, and shows an
  // example command followed by its result, 1.
  EXPECT_NE(load->text.find("  containerOrUrl must not be empty\n"), std::string::npos) << load->text;
  EXPECT_NE(load->text.find("  $ scripts/quillet 'QuilletDocLoad(\"docs/samples/orders.xml\")'\n  1\n"),
            std::string::npos)
      << load->text;
}

// The stand-in's functions are described with the argument counts its
// calculations accept, and the plug-in's come first, in the page's order.
TEST(FunctionReferenceTest, DescribesEveryFunctionOfTheStandInWithItsCounts) {
  const char *standIn[] = {"Get",         "List",      "Substitute", "Length",       "Char",     "Code",
                           "GetAsText",   "GetAsNumber", "IsEmpty",  "Date",         "Time",     "Timestamp",
                           "RGB",         "TextColor", "TextStyleAdd", "TextSize",   "FieldType", "ExecuteSQL",
                           "Container",   "ReadTextFile", "If",      "Let"};
  for (const char *name : standIn) {
    const auto found = referenceFor(name);
    ASSERT_TRUE(found) << name;
    // Counts are compared only for names that findHostFunction knows; for the others, being in the
    // reference is enough.
    if (const HostFunction *function = findHostFunction(lower(name))) {
      EXPECT_EQ(found->minArgs, function->minArgs) << name;
      EXPECT_EQ(found->maxArgs, function->maxArgs) << name;
    }
  }
  const std::vector<std::string> names = referenceNames();
  // 20 Quillet entries plus the 22 names above make 42 entries, and the Quillet entries come
  // first.
  ASSERT_EQ(names.size(), 20u + std::size(standIn));
  EXPECT_EQ(names.front(), "QuilletVersion");
  EXPECT_TRUE(std::all_of(names.begin(), names.begin() + 20, [](const auto &n) { return n.starts_with("Quillet"); }));
}

} // namespace
} // namespace fmhost
