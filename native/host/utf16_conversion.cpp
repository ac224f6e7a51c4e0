/*
 * Decodes UTF-8 strictly, one sequence at a time, and re-encodes each code point as one UTF-16
 * unit or a surrogate pair. toUtf16 replaces every rejected byte with U+FFFD and carries on.
 * convertToUtf16 stops at the first rejected sequence or at the first code point that no longer
 * fits, always leaving a terminated buffer, and logs the problem.
 */
#include "utf16_conversion.h"

#include "log.h"

#include <string>

namespace host {
namespace {

struct Decoded {
  Utf16Error error = Utf16Error::None;
  char32_t codePoint = 0;
  size_t length = 0;
};

size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  // 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above would exceed
  // U+10FFFF, so those leads are rejected.
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0; // a continuation byte, an overlong lead or beyond U+10FFFF
}

// One strict UTF-8 sequence: shortest form, no surrogates, at most U+10FFFF.
Decoded decode(std::string_view text, size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  size_t length = sequenceLength(lead);
  if (length == 0) {
    return {Utf16Error::SourceIllegal, 0, 0};
  }
  if (at + length > text.size()) {
    return {Utf16Error::SourceExhausted, 0, 0};
  }
  // The lead keeps its low 7 - length bits; for E2 82 AC the mask is 0x0F, giving 2, then 130,
  // then 0x20AC.
  char32_t codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(text[at + i]);
    if ((byte & 0xC0) != 0x80) {
      return {Utf16Error::SourceIllegal, 0, 0};
    }
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // kMinimum rejects overlong forms, e.g. E0 80 80 decodes to 0, below 0x800.
  if (codePoint < kMinimum[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return {Utf16Error::SourceIllegal, 0, 0};
  }
  return {Utf16Error::None, codePoint, length};
}

// The code point's UTF-16 units (one, or a surrogate pair); answers how many.
size_t encodeUnits(char32_t codePoint, char16_t units[2]) {
  if (codePoint > 0xFFFF) {
    // U+1F600 gives offset 0xF600, so the units are 0xD83D and 0xDE00.
    char32_t offset = codePoint - 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return 2;
  }
  units[0] = static_cast<char16_t>(codePoint);
  return 1;
}

} // namespace

std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  // No sequence yields more UTF-16 units than it has bytes, so the byte count is enough room.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    Decoded sequence = decode(text, at);
    if (sequence.error != Utf16Error::None) {
      out += u'\uFFFD';
      // Skipping a single byte means a cut-off sequence gives one U+FFFD per byte, since its
      // continuation bytes are then illegal leads.
      ++at;
      continue;
    }
    char16_t units[2];
    out.append(units, encodeUnits(sequence.codePoint, units));
    at += sequence.length;
  }
  return out;
}

Utf16Error convertToUtf16(std::string_view text, FMUniChar *buffer, size_t capacity) {
  text = text.substr(0, text.find('\0'));
  // A string_view need not end in a zero, so the log's %s gets a terminated copy.
  const std::string printable(text);
  // Only the first sequence is checked here; the conversion below runs regardless.
  if (text.empty() || decode(text, 0).error != Utf16Error::None) {
    log("Input string (%s) is not legal\n", printable.c_str());
  }
  if (buffer == nullptr || capacity == 0) {
    // No room even for the terminator: nothing is written, and a text that
    // has something to convert did not fit.
    if (text.empty()) {
      return Utf16Error::None;
    }
    log("Conversion of input (%s) to UTF-16 failed because of error %d\n", printable.c_str(),
        static_cast<int>(Utf16Error::TargetExhausted));
    return Utf16Error::TargetExhausted;
  }
  const size_t room = capacity - 1; // the terminator always fits
  size_t written = 0;
  Utf16Error error = Utf16Error::None;
  for (size_t at = 0; at < text.size();) {
    Decoded sequence = decode(text, at);
    if (sequence.error != Utf16Error::None) {
      error = sequence.error;
      break;
    }
    char16_t units[2];
    const size_t count = encodeUnits(sequence.codePoint, units);
    // With capacity 3, an emoji fills both units of room and a following 'a' stops with
    // TargetExhausted, leaving D83D DE00 0.
    if (written + count > room) {
      error = Utf16Error::TargetExhausted;
      break;
    }
    for (size_t i = 0; i < count; ++i) {
      buffer[written++] = static_cast<FMUniChar>(units[i]);
    }
    at += sequence.length;
  }
  // Whatever stopped the loop, the units written so far stay and are terminated.
  buffer[written] = 0;
  if (error != Utf16Error::None) {
    log("Conversion of input (%s) to UTF-16 failed because of error %d\n", printable.c_str(),
        static_cast<int>(error));
  }
  return error;
}

} // namespace host
