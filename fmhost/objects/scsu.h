// The Standard Compression Scheme for Unicode, used by container file-name
// streams. The encoder stays in single-byte mode with the default windows
// (ASCII and Latin-1 as single bytes, everything else quoted); the decoder
// reads the whole scheme, windows and Unicode mode included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fmhost {

std::vector<uint8_t> scsuEncode(std::u16string_view text);
// None for a truncated or invalid sequence.
std::optional<std::u16string> scsuDecode(const uint8_t *bytes, size_t size);

} // namespace fmhost
