// A four-character code; the first character is the most significant byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fmhost {

struct QuadChar {
  uint32_t code = 0;

  static QuadChar fromChars(char c0, char c1, char c2, char c3) {
    return {static_cast<uint32_t>(static_cast<uint8_t>(c0)) << 24 |
            static_cast<uint32_t>(static_cast<uint8_t>(c1)) << 16 |
            static_cast<uint32_t>(static_cast<uint8_t>(c2)) << 8 |
            static_cast<uint32_t>(static_cast<uint8_t>(c3))};
  }
  // Shorter strings are padded with spaces, as FileMaker's "EPS " is.
  static QuadChar fromString(std::string_view text) {
    auto at = [&](size_t i) { return i < text.size() ? text[i] : ' '; };
    return fromChars(at(0), at(1), at(2), at(3));
  }
  std::string toString() const {
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
            static_cast<char>(code >> 8), static_cast<char>(code)};
  }
  bool operator==(const QuadChar &) const = default;
};

} // namespace fmhost
