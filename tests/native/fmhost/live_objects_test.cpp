/*
 * Checks the per-kind live-object counters. Each FM_*_Constructor call raises its kind's count by
 * one and the matching Delete lowers it. Objects that a Data value lends out are not counted.
 * Deleting something that is not live is refused, which raises refusedDeleteCount instead of
 * changing the live counts.
 */
#include <gtest/gtest.h>

#include "../fm_test_call.h"
#include "objects/live_objects.h"

namespace fmhost {
namespace {

TEST(LiveObjectsTest, EveryKindReturnsToZeroAfterAMixedSequence) {
  // This test has no fixture that resets host state, so it relies on no earlier test in the
  // process leaving objects alive.
  ASSERT_EQ(totalLiveCount(), 0u);
  FMText *text = fmCall(FM_Text_Constructor1);
  FMCharacterStyle *style = fmCall(FM_CharacterStyle_Constructor1);
  FMColor *color = fmCall(FM_Color_Constructor1);
  FMData *data = fmCall(FM_Data_Constructor1);
  FMFixPt *number = fmCall(FM_FixPt_Constructor1, 5, 16);
  FMDateTime *dateTime = fmCall(FM_DateTime_Constructor1);
  FMBinaryData *binary = fmCall(FM_BinaryData_Constructor1);
  FMQuadChar *code = fmCall(FM_QuadChar_Constructor2, 'F', 'I', 'L', 'E');
  FMExprEnv *env = fmCall(FM_ExprEnv_Constructor1);
  FMDataVect *vector = fmCall(FM_DataVect_Constructor1);
  for (ObjectKind kind : {ObjectKind::Text, ObjectKind::Style, ObjectKind::Color, ObjectKind::Data,
                          ObjectKind::FixPt, ObjectKind::DateTime, ObjectKind::Binary,
                          ObjectKind::QuadChar, ObjectKind::Env, ObjectKind::DataVect}) {
    EXPECT_EQ(liveCount(kind), 1u) << objectKindName(kind);
  }
  // Objects a data value lends out belong to it and are not counted.
  fmCall(FM_Data_SetAsText, data, text, fmCall(FM_Data_GetLocale, data), kDTText);
  EXPECT_NE(fmCall(FM_Data_GetAsText, data), nullptr);
  EXPECT_EQ(liveCount(ObjectKind::Text), 1u);

  fmCall(FM_DataVect_Delete, vector);
  fmCall(FM_ExprEnv_Delete, env);
  fmCall(FM_QuadChar_Delete, code);
  fmCall(FM_BinaryData_Delete, binary);
  fmCall(FM_DateTime_Delete, dateTime);
  fmCall(FM_FixPt_Delete, number);
  fmCall(FM_Data_Delete, data);
  fmCall(FM_Color_Delete, color);
  fmCall(FM_CharacterStyle_Delete, style);
  fmCall(FM_Text_Delete, text);
  EXPECT_EQ(totalLiveCount(), 0u);
}

TEST(LiveObjectsTest, DeletingWhatIsNotLiveIsRefusedAndCounted) {
  FMData *data = fmCall(FM_Data_Constructor1);
  const FMText *lent = fmCall(FM_Data_GetAsText, data);
  const size_t before = refusedDeleteCount();
  // Refused: this text was lent by data, not built through a constructor.
  fmCall(FM_Text_Delete, const_cast<FMText *>(lent)); // belongs to the data value
  fmCall(FM_Data_Delete, data);
  // Refused, because data is no longer live; together with the lent text this makes two refusals,
  // and the live total is back to 0.
  fmCall(FM_Data_Delete, data); // twice
  EXPECT_EQ(refusedDeleteCount(), before + 2);
  EXPECT_EQ(totalLiveCount(), 0u);
}

} // namespace
} // namespace fmhost
