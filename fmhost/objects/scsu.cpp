/*
 * Encodes and decodes UTF-16 text in the Standard Compression Scheme for Unicode. The encoder
 * never changes windows: ASCII passes through, other controls are quoted from static window 0,
 * U+00A0..U+00FF use default dynamic window 0, and every other unit is quoted as raw UTF-16. The
 * decoder handles both single-byte and Unicode modes, tracking eight dynamic window offsets and
 * the active one. It gives none for a truncated command or an undefined tag.
 */
#include "objects/scsu.h"

#include <array>

namespace fmhost {

namespace {

constexpr std::array<uint32_t, 8> kStaticWindows = {0x0000, 0x0080, 0x0100, 0x0300,
                                                    0x2000, 0x2080, 0x2100, 0x3000};
constexpr std::array<uint32_t, 8> kDefaultDynamicWindows = {0x0080, 0x00C0, 0x0400, 0x0600,
                                                            0x0900, 0x3040, 0x30A0, 0xFF00};
constexpr uint8_t kSQ0 = 0x01, kSDX = 0x0B, kSQU = 0x0E, kSCU = 0x0F, kSC0 = 0x10, kSD0 = 0x18;
constexpr uint8_t kUC0 = 0xE0, kUD0 = 0xE8, kUQU = 0xF0, kUDX = 0xF1;

// Maps a window-definition byte to its offset. 0x01..0x67 cover U+0080..U+3380 in steps of 0x80,
// 0x68..0xA7 add 0xAC00 to reach U+E000..U+FF80, and 0xF9..0xFF are fixed offsets; any other byte
// gives none.
std::optional<uint32_t> windowOffset(uint8_t selector) {
  if (selector >= 0x01 && selector <= 0x67) return selector * 0x80u;
  if (selector >= 0x68 && selector <= 0xA7) return selector * 0x80u + 0xAC00u;
  switch (selector) {
  case 0xF9: return 0x00C0;
  case 0xFA: return 0x0250;
  case 0xFB: return 0x0370;
  case 0xFC: return 0x0530;
  case 0xFD: return 0x3040;
  case 0xFE: return 0x30A0;
  case 0xFF: return 0xFF60;
  default: return std::nullopt;
  }
}

// Windows set by SDX or UDX can reach past U+FFFF, and such code points become a surrogate pair:
// U+10000 gives D800 DC00.
void appendCodePoint(std::u16string &out, uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// NUL, tab, LF, CR and bytes from 0x20 up stand for themselves in single-byte mode; the other
// controls are tags.
bool isPassThrough(uint8_t byte) {
  return byte == 0x00 || byte == 0x09 || byte == 0x0A || byte == 0x0D || byte >= 0x20;
}

} // namespace

std::vector<uint8_t> scsuEncode(std::u16string_view text) {
  std::vector<uint8_t> out;
  for (char16_t unit : text) {
    if (unit < 0x80 && isPassThrough(static_cast<uint8_t>(unit))) {
      out.push_back(static_cast<uint8_t>(unit));
    } else if (unit < 0x20) {
      out.push_back(kSQ0); // quote a control from static window 0
      out.push_back(static_cast<uint8_t>(unit));
    } else if (unit >= 0xA0 && unit <= 0xFF) {
      out.push_back(static_cast<uint8_t>(unit)); // default dynamic window 0 is Latin-1
    } else {
      out.push_back(kSQU);
      // SQU is followed by the unit's high byte and then its low byte.
      out.push_back(static_cast<uint8_t>(unit >> 8));
      out.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
  }
  return out;
}

std::optional<std::u16string> scsuDecode(const uint8_t *bytes, size_t size) {
  std::array<uint32_t, 8> windows = kDefaultDynamicWindows;
  size_t active = 0;
  bool unicodeMode = false;
  std::u16string out;
  size_t i = 0;
  // need checks that count more bytes remain before a command reads its arguments, so a short
  // input gives none instead of reading past size.
  auto need = [&](size_t count) { return size - i >= count; };
  while (i < size) {
    const uint8_t byte = bytes[i++];
    if (!unicodeMode) {
      if (isPassThrough(byte) && byte < 0x80) {
        out += static_cast<char16_t>(byte);
      } else if (byte >= 0x80) {
        // With default window 0 at U+0080, byte 0xE9 gives U+0080 + 0x69 = U+00E9.
        appendCodePoint(out, windows[active] + (byte - 0x80u));
      } else if (byte >= kSQ0 && byte <= kSQ0 + 7) {
        if (!need(1)) return std::nullopt;
        const uint8_t next = bytes[i++];
        const size_t window = byte - kSQ0;
        // SQn quotes one character without changing the active window: a byte below 0x80 comes
        // from static window n, any other from dynamic window n.
        appendCodePoint(out, next < 0x80 ? kStaticWindows[window] + next
                                         : windows[window] + (next - 0x80u));
      } else if (byte == kSQU) {
        if (!need(2)) return std::nullopt;
        // A quoted unit is taken as it is, with no window applied.
        out += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
        i += 2;
      } else if (byte == kSCU) {
        unicodeMode = true;
      } else if (byte >= kSC0 && byte <= kSC0 + 7) {
        active = byte - kSC0;
      } else if (byte >= kSD0 && byte <= kSD0 + 7) {
        if (!need(1)) return std::nullopt;
        const auto offset = windowOffset(bytes[i++]);
        if (!offset) return std::nullopt;
        active = byte - kSD0;
        windows[active] = *offset;
      } else if (byte == kSDX) {
        if (!need(2)) return std::nullopt;
        const uint8_t high = bytes[i], low = bytes[i + 1];
        i += 2;
        active = high >> 5;
        // The top three bits of the first byte select the window and the other 13 bits form an
        // index; the offset 0x10000 + 0x80·index reaches the supplementary planes.
        windows[active] = 0x10000u + 0x80u * (static_cast<uint32_t>(high & 0x1F) << 8 | low);
      } else {
        return std::nullopt; // the reserved tag 0x0C
      }
      continue;
    }
    // In Unicode mode bytes come in big-endian pairs unless the first is a tag from 0xE0 to 0xF2;
    // UCn, UDn and UDX return to single-byte mode.
    if (byte >= kUC0 && byte <= kUC0 + 7) {
      active = byte - kUC0;
      unicodeMode = false;
    } else if (byte >= kUD0 && byte <= kUD0 + 7) {
      if (!need(1)) return std::nullopt;
      const auto offset = windowOffset(bytes[i++]);
      if (!offset) return std::nullopt;
      active = byte - kUD0;
      windows[active] = *offset;
      unicodeMode = false;
    } else if (byte == kUQU) {
      if (!need(2)) return std::nullopt;
      out += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
      i += 2;
    } else if (byte == kUDX) {
      if (!need(2)) return std::nullopt;
      const uint8_t high = bytes[i], low = bytes[i + 1];
      i += 2;
      active = high >> 5;
      windows[active] = 0x10000u + 0x80u * (static_cast<uint32_t>(high & 0x1F) << 8 | low);
      unicodeMode = false;
    } else if (byte == 0xF2) {
      // 0xF2 is the reserved tag of Unicode mode.
      return std::nullopt;
    } else {
      // Any other lead byte is the high half of a UTF-16 unit.
      if (!need(1)) return std::nullopt;
      out += static_cast<char16_t>(byte << 8 | bytes[i++]);
    }
  }
  return out;
}

} // namespace fmhost
