#include <gtest/gtest.h>

#include "fm_plugin.h"
#include "objects/live_objects.h"

namespace fmhost {
namespace {

TEST(LiveObjectsTest, EveryKindReturnsToZeroAfterAMixedSequence) {
  ASSERT_EQ(totalLiveCount(), 0u);
  FMText *text = FM_Text_Constructor1();
  FMCharacterStyle *style = FM_CharacterStyle_Constructor1();
  FMColor *color = FM_Color_Constructor1();
  FMData *data = FM_Data_Constructor1();
  FMFixPt *number = FM_FixPt_Constructor1(5, 16);
  FMDateTime *dateTime = FM_DateTime_Constructor1();
  FMBinaryData *binary = FM_BinaryData_Constructor1();
  FMQuadChar *code = FM_QuadChar_Constructor2('F', 'I', 'L', 'E');
  FMExprEnv *env = FM_ExprEnv_Constructor1(0);
  for (ObjectKind kind : {ObjectKind::Text, ObjectKind::Style, ObjectKind::Color, ObjectKind::Data,
                          ObjectKind::FixPt, ObjectKind::DateTime, ObjectKind::Binary,
                          ObjectKind::QuadChar, ObjectKind::Env}) {
    EXPECT_EQ(liveCount(kind), 1u) << objectKindName(kind);
  }
  // Objects a data value lends out belong to it and are not counted.
  FM_Data_SetAsText(data, text, FM_Data_GetLocale(data), kDTText);
  EXPECT_NE(FM_Data_GetAsText(data), nullptr);
  EXPECT_EQ(liveCount(ObjectKind::Text), 1u);

  FM_ExprEnv_Delete(env);
  FM_QuadChar_Delete(code);
  FM_BinaryData_Delete(binary);
  FM_DateTime_Delete(dateTime);
  FM_FixPt_Delete(number);
  FM_Data_Delete(data);
  FM_Color_Delete(color);
  FM_CharacterStyle_Delete(style);
  FM_Text_Delete(text);
  EXPECT_EQ(totalLiveCount(), 0u);
}

TEST(LiveObjectsTest, DeletingWhatIsNotLiveIsRefusedAndCounted) {
  FMData *data = FM_Data_Constructor1();
  const FMText *lent = FM_Data_GetAsText(data);
  const size_t before = refusedDeleteCount();
  FM_Text_Delete(const_cast<FMText *>(lent)); // belongs to the data value
  FM_Data_Delete(data);
  FM_Data_Delete(data); // twice
  EXPECT_EQ(refusedDeleteCount(), before + 2);
  EXPECT_EQ(totalLiveCount(), 0u);
}

} // namespace
} // namespace fmhost
