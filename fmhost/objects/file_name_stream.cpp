#include "objects/file_name_stream.h"

#include "objects/scsu.h"

namespace fmhost {

namespace {

constexpr uint8_t kSlash = 0x2F;
constexpr uint8_t kMaskedSlash = 0x80;

uint8_t unmask(uint8_t raw) {
  const uint8_t decoded = static_cast<uint8_t>(raw ^ kFileNameMask);
  return decoded == kMaskedSlash ? kSlash : decoded;
}

} // namespace

std::vector<uint8_t> encodeFileNameStream(std::u16string_view name) {
  std::vector<uint8_t> out = {0, 0, 0, 1, 4, 'f', 'i', 'l', 'e', 0};
  out.push_back(static_cast<uint8_t>(name.size() & 0xFF));
  for (uint8_t byte : scsuEncode(name)) {
    out.push_back(byte == kSlash ? byte : static_cast<uint8_t>(byte ^ kFileNameMask));
  }
  return out;
}

std::optional<std::u16string> decodeFileNameStream(const std::vector<uint8_t> &stream) {
  if (stream.size() < 5) return std::nullopt;
  const size_t secondLengthAt = 5 + size_t{stream[4]};
  if (secondLengthAt >= stream.size()) return std::nullopt;
  std::vector<uint8_t> decoded(stream.size());
  for (size_t i = 0; i < stream.size(); ++i) decoded[i] = unmask(stream[i]);
  // A path stored before the name ends in '/' and one length byte. The
  // name-length byte right after the second text is raw, not masked, so it is
  // never taken for a '/' (a 47-character name would otherwise lose its
  // first character).
  size_t nameAt = secondLengthAt + 2;
  for (size_t j = stream.size(); j-- > secondLengthAt + 2;) {
    if (decoded[j] == kSlash) {
      nameAt = j + 2;
      break;
    }
  }
  if (nameAt > stream.size()) return std::nullopt;
  return scsuDecode(decoded.data() + nameAt, decoded.size() - nameAt);
}

} // namespace fmhost
