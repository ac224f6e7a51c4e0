#include <gtest/gtest.h>

#include "../fm_test_call.h"
#include "objects/handles.h"
#include "objects/text.h"

namespace fmhost {
namespace {

CharacterStyle bold() { return {face::kBold, 0, 12, {}}; }
CharacterStyle red() { return {face::kPlain, 0, 12, {255, 0, 0, 255}}; }

Text styled(std::string_view content, const CharacterStyle &style, uint32_t at, uint32_t count) {
  Text text = Text::fromUtf8(content);
  text.setStyle(style, at, count);
  return text;
}

TEST(TextTest, StyleRunsFollowTheirCharactersThroughAppendInsertAndSubText) {
  Text text = styled("Hello", bold(), 1, 3); // H[ell]o
  text.append(styled("World", red(), 0, 5), 0, Text::kRest);
  EXPECT_EQ(text.toUtf8(), "HelloWorld");
  EXPECT_EQ(text.runs(), (std::vector<StyleRun>{{1, 3, bold()}, {5, 5, red()}}));

  // Inserting inside the bold run splits it around the inserted run.
  text.insert(2, styled("XY", red(), 0, 2));
  EXPECT_EQ(text.toUtf8(), "HeXYlloWorld");
  EXPECT_EQ(text.runs(), (std::vector<StyleRun>{{1, 1, bold()}, {2, 2, red()}, {4, 2, bold()}, {7, 5, red()}}));

  // A sub-text cuts the runs at its edges and counts from its own start.
  const Text middle = text.subText(3, 6); // "YlloWo"
  EXPECT_EQ(middle.toUtf8(), "YlloWo");
  EXPECT_EQ(middle.runs(), (std::vector<StyleRun>{{0, 1, red()}, {1, 2, bold()}, {4, 2, red()}}));
}

TEST(TextTest, RestylingMergesAndReplacesRuns) {
  Text text = styled("abcdef", bold(), 0, 6);
  text.setStyle(red(), 2, 2);
  EXPECT_EQ(text.runs(), (std::vector<StyleRun>{{0, 2, bold()}, {2, 2, red()}, {4, 2, bold()}}));
  text.setStyle(bold(), 1, 4);
  EXPECT_EQ(text.runs(), (std::vector<StyleRun>{{0, 6, bold()}}));
  text.setStyle(red(), 4, 100); // cut at the end
  EXPECT_EQ(text.runs(), (std::vector<StyleRun>{{0, 4, bold()}, {4, 2, red()}}));
  text.insert(0, text); // inserting a text into itself
  EXPECT_EQ(text.toUtf8(), "abcdefabcdef");
  EXPECT_EQ(text.runs().size(), 4u);
}

// Styling finds its runs by position: every other character styled, then
// stretches restyled across many runs, in no particular order.
TEST(TextTest, StylingAcrossManyRunsKeepsEveryOtherRunAndAnswersByPosition) {
  Text text = Text::fromUtf8(std::string(40, 'x'));
  for (uint32_t at = 0; at < 40; at += 2) text.setStyle(bold(), at, 1);
  EXPECT_EQ(text.runs().size(), 20u);
  text.setStyle(red(), 31, 5);  // from a gap over runs 32 and 34
  text.setStyle(red(), 5, 4);   // from a gap into a run
  text.setStyle(bold(), 36, 4); // joins the bold runs after it
  EXPECT_EQ(text.runs(), (std::vector<StyleRun>{{0, 1, bold()}, {2, 1, bold()}, {4, 1, bold()}, {5, 4, red()},
                                                {10, 1, bold()}, {12, 1, bold()}, {14, 1, bold()}, {16, 1, bold()},
                                                {18, 1, bold()}, {20, 1, bold()}, {22, 1, bold()}, {24, 1, bold()},
                                                {26, 1, bold()}, {28, 1, bold()}, {30, 1, bold()}, {31, 5, red()},
                                                {36, 4, bold()}}));
  EXPECT_EQ(text.styleAt(4), bold());
  EXPECT_EQ(text.styleAt(8), red());
  EXPECT_EQ(text.styleAt(9), std::nullopt);
  EXPECT_EQ(text.styleAt(39), bold());
  EXPECT_EQ(text.styleAt(40), std::nullopt);
  const Text middle = text.subText(7, 25); // from inside the first red run to inside the second
  EXPECT_EQ(middle.runs().front(), (StyleRun{0, 2, red()}));
  EXPECT_EQ(middle.runs().back(), (StyleRun{24, 1, red()}));
}

TEST(TextApiTest, ReadsAndAppendsAreCutAtTheEnd) {
  FMText *text = fmCall(FM_Text_Constructor1);
  FMText *other = fmCall(FM_Text_Constructor1);
  const FMUniChar hello[] = {'h', 'e', 'l', 'l', 'o', 0};
  fmCall(FM_Text_AssignUnicode, text, hello);
  fmCall(FM_Text_AssignUnicodeWithLength, other, hello, 3); // "hel"

  FMUniChar buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  fmCall(FM_Text_GetUnicode, text, buffer, 3, 100);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(buffer), 3), u"lo#");
  fmCall(FM_Text_GetUnicode, text, buffer, 0xFFFFFFF0u, 0x20); // no wrap-around past the end
  EXPECT_EQ(buffer[0], 'l');

  fmCall(FM_Text_AppendText, text, other, 1, 0xFFFFFFFFu); // the rest: "el"
  fmCall(FM_Text_AppendText, text, other, 7, 2);           // nothing
  EXPECT_EQ(impl(text)->toUtf8(), "helloel");

  FMCharacterStyle *style = fmCall(FM_CharacterStyle_Constructor1);
  FMColor *color = fmCall(FM_Color_Constructor1);
  fmCall(FM_Color_SetRed, color, 200);
  fmCall(FM_CharacterStyle_SetFace, style, face::kItalic);
  fmCall(FM_CharacterStyle_SetColor, style, color);
  fmCall(FM_Text_SetStyle, text, style, 5, 2);
  FMCharacterStyle *read = fmCall(FM_CharacterStyle_Constructor1);
  fmCall(FM_Text_GetStyle, text, read, 6);
  EXPECT_EQ(fmCall(FM_CharacterStyle_GetFace, read), face::kItalic);
  EXPECT_EQ(impl(read)->color.red, 200);
  fmCall(FM_Text_GetStyle, text, read, 0); // outside every run: the default style
  EXPECT_EQ(*impl(read), Text::defaultStyle());

  for (FMCharacterStyle *s : {style, read}) fmCall(FM_CharacterStyle_Delete, s);
  fmCall(FM_Color_Delete, color);
  fmCall(FM_Text_Delete, other);
  fmCall(FM_Text_Delete, text);
}

} // namespace
} // namespace fmhost
