// Converts the manifest's UTF-8 answers into FileMaker's UTF-16 buffer.
#pragma once

#include "fm_plugin.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

enum class Utf16Error {
  None = 0,
  SourceExhausted = 1, // a sequence runs past the end of the text
  TargetExhausted = 2, // a code point does not fit into the remaining buffer
  SourceIllegal = 3,   // an ill-formed sequence
};

// Writes the text into `buffer` (capacity in UTF-16 units, terminating zero
// included), never splitting a surrogate pair; logs problems. The text is
// taken up to its end or its first zero byte.
Utf16Error convertToUtf16(std::string_view text, FMUniChar *buffer, size_t capacity);

// The whole text as UTF-16, quietly: each ill-formed or cut-off sequence
// becomes U+FFFD. For texts handed to the VM, which must keep characters
// beyond U+FFFF (its own "UTF" strings cannot carry them).
std::u16string toUtf16(std::string_view text);

} // namespace host
