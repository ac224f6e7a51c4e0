/*
 * Keeps a container's stream list: lookups by index or type, adds that replace in place,
 * bounds-checked reads, and the file name held in the FNAM stream.
 */
#include "objects/container.h"

#include <algorithm>
#include <cstring>

#include "objects/file_name_stream.h"

namespace fmhost {

uint32_t Container::totalSize() const {
  uint64_t total = 0;
  for (const Stream &stream : streams_) total += stream.bytes.size();
  // Summing in 64 bits first means streams totalling more than 0xFFFFFFFF bytes report 0xFFFFFFFF
  // instead of a wrapped small number.
  return static_cast<uint32_t>(std::min<uint64_t>(total, 0xFFFFFFFFu));
}

const Stream *Container::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &streams_[static_cast<size_t>(index)];
}

const Stream *Container::find(QuadChar type) const {
  for (const Stream &stream : streams_) {
    if (stream.type == type) return &stream;
  }
  return nullptr;
}

void Container::add(QuadChar type, std::vector<uint8_t> bytes) {
  for (Stream &stream : streams_) {
    if (stream.type == type) {
      stream.bytes = std::move(bytes);
      return;
    }
  }
  streams_.push_back({type, std::move(bytes)});
}

bool Container::remove(QuadChar type) {
  return std::erase_if(streams_, [&](const Stream &stream) { return stream.type == type; }) > 0;
}

bool Container::read(int32_t index, uint32_t offset, uint32_t amount, void *buffer) const {
  const Stream *stream = at(index);
  if (stream == nullptr) return false;
  // The end is computed in 64 bits, so offset 0xFFFFFFF0 plus amount 0x20 cannot wrap past the
  // check. A zero amount at an offset equal to the stream size succeeds without touching buffer.
  const uint64_t end = static_cast<uint64_t>(offset) + amount;
  if (end > stream->bytes.size()) return false;
  if (amount == 0) return true;
  if (buffer == nullptr) return false;
  std::memcpy(buffer, stream->bytes.data() + offset, amount);
  return true;
}

std::optional<std::u16string> Container::fileName() const {
  const Stream *stream = find(QuadChar::fromString("FNAM"));
  if (stream == nullptr) return std::nullopt;
  return decodeFileNameStream(stream->bytes);
}

} // namespace fmhost
