// A character style as FileMaker keeps it on a run of text: face bits, font
// id, point size and an RGBA colour.
#pragma once

#include <cstdint>

namespace fmhost {

// Face bits, as the hosted side names them.
namespace face {
constexpr uint16_t kPlain = 0;
constexpr uint16_t kStrikethrough = 1;
constexpr uint16_t kSmallCaps = 2;
constexpr uint16_t kSuperscript = 4;
constexpr uint16_t kSubscript = 8;
constexpr uint16_t kUppercase = 16;
constexpr uint16_t kLowercase = 32;
constexpr uint16_t kTitlecase = 48;
constexpr uint16_t kWordUnderline = 64;
constexpr uint16_t kDoubleUnderline = 128;
constexpr uint16_t kBold = 256;
constexpr uint16_t kItalic = 512;
constexpr uint16_t kUnderline = 1024;
constexpr uint16_t kOutline = 2048;
constexpr uint16_t kShadow = 4096;
constexpr uint16_t kCondense = 8192;
constexpr uint16_t kExtend = 16384;
} // namespace face

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
  bool operator==(const Color &) const = default;
};

struct CharacterStyle {
  uint16_t face = face::kPlain;
  uint16_t font = 0;
  uint16_t size = 12;
  Color color;
  bool operator==(const CharacterStyle &) const = default;
};

} // namespace fmhost
