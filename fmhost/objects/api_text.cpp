// FM_Text_*, FM_CharacterStyle_* and FM_Color_*.
#include "fm_library.h"
#include "objects/api_guard.h"
#include "objects/handles.h"

using namespace fmhost;

namespace {

// Reinterprets the host's UTF-16 units as char16_t without copying, so the view borrows the
// caller's buffer and must not outlive the call it is built in.
std::u16string_view unitsOf(const FMUniChar *units, size_t length) {
  return {reinterpret_cast<const char16_t *>(units), length};
}

} // namespace

FM_API FMText *FM_CALL FM_Text_Constructor1(FMCallError *error) {
  // The new Text is registered through handOut under ObjectKind::Text before it becomes the opaque
  // FMText handle; FM_Text_Delete hands it back under the same kind.
  return fmCall<FMText *>("FM_Text_Constructor1", error, nullptr,
                          [] { return handle(handOut(ObjectKind::Text, new Text())); });
}

FM_API void FM_CALL FM_Text_Delete(FMText *text, FMCallError *error) {
  // Ownership returns through takeBack with the kind used at construction. Unlike the other calls
  // here, it makes no null check of its own, so a null handle is passed on to takeBack.
  fmCallVoid("FM_Text_Delete", error,
             [&] { takeBack(ObjectKind::Text, impl(text), "FM_Text_Delete"); });
}

FM_API void FM_CALL FM_Text_AssignUnicode(FMText *text, const FMUniChar *zeroTerminated,
                                          FMCallError *error) {
  fmCallVoid("FM_Text_AssignUnicode", error, [&] {
    // A null text handle makes the call a no-op, not an error.
    if (text == nullptr) return;
    size_t length = 0;
    // A null pointer leaves length at 0, and unitsOf then yields an empty view, so the text is
    // assigned empty text.
    if (zeroTerminated != nullptr) {
      while (zeroTerminated[length] != 0) ++length;
    }
    impl(text)->assign(unitsOf(zeroTerminated, length));
  });
}

FM_API void FM_CALL FM_Text_AssignUnicodeWithLength(FMText *text, const FMUniChar *units,
                                                    uint32_t length, FMCallError *error) {
  fmCallVoid("FM_Text_AssignUnicodeWithLength", error, [&] {
    if (text == nullptr) return;
    // A null units pointer assigns empty text whatever length says, so a non-zero length with no
    // buffer reads nothing.
    impl(text)->assign(units == nullptr ? std::u16string_view() : unitsOf(units, length));
  });
}

FM_API uint32_t FM_CALL FM_Text_GetSize(const FMText *text, FMCallError *error) {
  // A null handle reports 0, the same as an empty text.
  return fmCall<uint32_t>("FM_Text_GetSize", error, 0,
                          [&] { return text == nullptr ? 0 : impl(text)->size(); });
}

FM_API void FM_CALL FM_Text_GetUnicode(const FMText *text, FMUniChar *buffer, uint32_t position,
                                       uint32_t count, FMCallError *error) {
  fmCallVoid("FM_Text_GetUnicode", error, [&] {
    if (text == nullptr || buffer == nullptr) return;
    // position and count go to copyUnits unchecked; how a range past the end is handled is decided
    // there.
    impl(text)->copyUnits(reinterpret_cast<char16_t *>(buffer), position, count);
  });
}

FM_API void FM_CALL FM_Text_AppendText(FMText *text, const FMText *other, uint32_t position,
                                       uint32_t size, FMCallError *error) {
  fmCallVoid("FM_Text_AppendText", error, [&] {
    // If text and other are the same handle, append receives one Text as both target and source.
    if (text == nullptr || other == nullptr) return;
    impl(text)->append(*impl(other), position, size);
  });
}

FM_API void FM_CALL FM_Text_SetStyle(FMText *text, const FMCharacterStyle *style,
                                     uint32_t position, uint32_t size, FMCallError *error) {
  fmCallVoid("FM_Text_SetStyle", error, [&] {
    if (text == nullptr || style == nullptr) return;
    impl(text)->setStyle(*impl(style), position, size);
  });
}

FM_API void FM_CALL FM_Text_GetStyle(const FMText *text, FMCharacterStyle *style,
                                     uint32_t position, FMCallError *error) {
  // When styleAt has no style for position, the caller gets Text::defaultStyle(), so the output
  // style is always overwritten once both handles are non-null.
  fmCallVoid("FM_Text_GetStyle", error, [&] {
    if (text == nullptr || style == nullptr) return;
    *impl(style) = impl(text)->styleAt(position).value_or(Text::defaultStyle());
  });
}

FM_API void FM_CALL FM_Text_GetDefaultStyle(const FMText *text, FMCharacterStyle *style,
                                            FMCallError *error) {
  fmCallVoid("FM_Text_GetDefaultStyle", error, [&] {
    // The text handle is only checked for null; every text answers with the same default style.
    if (text == nullptr || style == nullptr) return;
    *impl(style) = Text::defaultStyle();
  });
}

FM_API FMCharacterStyle *FM_CALL FM_CharacterStyle_Constructor1(FMCallError *error) {
  return fmCall<FMCharacterStyle *>("FM_CharacterStyle_Constructor1", error, nullptr, [] {
    // A new CharacterStyle starts plain, with font 0, size 12 and opaque black, from its member
    // defaults.
    return handle(handOut(ObjectKind::Style, new CharacterStyle()));
  });
}

FM_API void FM_CALL FM_CharacterStyle_Delete(FMCharacterStyle *style, FMCallError *error) {
  fmCallVoid("FM_CharacterStyle_Delete", error,
             [&] { takeBack(ObjectKind::Style, impl(style), "FM_CharacterStyle_Delete"); });
}

FM_API void FM_CALL FM_CharacterStyle_SetFace(FMCharacterStyle *style, uint16_t face,
                                              FMCallError *error) {
  fmCallVoid("FM_CharacterStyle_SetFace", error, [&] {
    // Face bits are stored as given, with no check against the face constants: kBold | kItalic
    // gives 768, and unknown bits are kept too.
    if (style != nullptr) impl(style)->face = face;
  });
}
FM_API uint16_t FM_CALL FM_CharacterStyle_GetFace(const FMCharacterStyle *style,
                                                  FMCallError *error) {
  return fmCall<uint16_t>("FM_CharacterStyle_GetFace", error, 0, [&]() -> uint16_t {
    // A null style reads 0, which is also kPlain.
    return style == nullptr ? 0 : impl(style)->face;
  });
}
FM_API void FM_CALL FM_CharacterStyle_SetFont(FMCharacterStyle *style, uint16_t font,
                                              FMCallError *error) {
  fmCallVoid("FM_CharacterStyle_SetFont", error, [&] {
    if (style != nullptr) impl(style)->font = font;
  });
}
FM_API uint16_t FM_CALL FM_CharacterStyle_GetFont(const FMCharacterStyle *style,
                                                  FMCallError *error) {
  return fmCall<uint16_t>("FM_CharacterStyle_GetFont", error, 0, [&]() -> uint16_t {
    return style == nullptr ? 0 : impl(style)->font;
  });
}
FM_API void FM_CALL FM_CharacterStyle_SetSize(FMCharacterStyle *style, uint16_t size,
                                              FMCallError *error) {
  fmCallVoid("FM_CharacterStyle_SetSize", error, [&] {
    if (style != nullptr) impl(style)->size = size;
  });
}
FM_API uint16_t FM_CALL FM_CharacterStyle_GetSize(const FMCharacterStyle *style,
                                                  FMCallError *error) {
  return fmCall<uint16_t>("FM_CharacterStyle_GetSize", error, 0, [&]() -> uint16_t {
    // A null style reads 0, not the size 12 that a new style starts with.
    return style == nullptr ? 0 : impl(style)->size;
  });
}
FM_API void FM_CALL FM_CharacterStyle_SetColor(FMCharacterStyle *style, const FMColor *color,
                                               FMCallError *error) {
  fmCallVoid("FM_CharacterStyle_SetColor", error, [&] {
    // The colour is assigned by value into the style's Color member, so later changes to the
    // FMColor handle do not reach the style.
    if (style != nullptr && color != nullptr) impl(style)->color = *impl(color);
  });
}

FM_API FMColor *FM_CALL FM_Color_Constructor1(FMCallError *error) {
  // A new Color is opaque black: red, green and blue 0, alpha 255.
  return fmCall<FMColor *>("FM_Color_Constructor1", error, nullptr,
                           [] { return handle(handOut(ObjectKind::Color, new Color())); });
}
FM_API void FM_CALL FM_Color_Delete(FMColor *color, FMCallError *error) {
  fmCallVoid("FM_Color_Delete", error,
             [&] { takeBack(ObjectKind::Color, impl(color), "FM_Color_Delete"); });
}
FM_API void FM_CALL FM_Color_SetRed(FMColor *color, uint8_t value, FMCallError *error) {
  fmCallVoid("FM_Color_SetRed", error, [&] {
    // Each channel setter stores a full byte from 0 to 255, so no range check is needed; a null
    // colour is ignored.
    if (color != nullptr) impl(color)->red = value;
  });
}
FM_API void FM_CALL FM_Color_SetGreen(FMColor *color, uint8_t value, FMCallError *error) {
  fmCallVoid("FM_Color_SetGreen", error, [&] {
    if (color != nullptr) impl(color)->green = value;
  });
}
FM_API void FM_CALL FM_Color_SetBlue(FMColor *color, uint8_t value, FMCallError *error) {
  fmCallVoid("FM_Color_SetBlue", error, [&] {
    if (color != nullptr) impl(color)->blue = value;
  });
}
FM_API void FM_CALL FM_Color_SetAlpha(FMColor *color, uint8_t value, FMCallError *error) {
  fmCallVoid("FM_Color_SetAlpha", error, [&] {
    if (color != nullptr) impl(color)->alpha = value;
  });
}
