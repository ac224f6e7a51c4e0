// The FNAM stream of a container: a small header, the kind word "file", an
// empty second text and the name, compressed and masked byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fmhost {

// The one-byte mask. It is the value under which a stored '/' (0x2F, written
// unmasked) reads back as 0x80, the byte that stands for '/'.
constexpr uint8_t kFileNameMask = 0xAF;

std::vector<uint8_t> encodeFileNameStream(std::u16string_view name);
// None for a stream too short for its header or a name that does not decode.
std::optional<std::u16string> decodeFileNameStream(const std::vector<uint8_t> &stream);

} // namespace fmhost
