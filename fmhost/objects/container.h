// A container value: ordered typed streams of bytes. Like FileMaker, it holds
// at most one stream per type; adding a type that is already there replaces
// that stream's bytes where it stands, so the order of the streams is the
// order in which their types first arrived.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "objects/quad_char.h"

namespace fmhost {

struct Stream {
  QuadChar type;
  std::vector<uint8_t> bytes;
  bool operator==(const Stream &) const = default;
};

class Container {
public:
  int32_t count() const { return static_cast<int32_t>(streams_.size()); }
  // Saturates at 0xFFFFFFFF rather than wrapping.
  uint32_t totalSize() const;
  const std::vector<Stream> &streams() const { return streams_; }
  const Stream *at(int32_t index) const;
  const Stream *find(QuadChar type) const;

  void add(QuadChar type, std::vector<uint8_t> bytes);
  bool remove(QuadChar type);
  void clear() { streams_.clear(); }
  // False (and nothing copied) unless index, offset and amount lie inside a stream.
  bool read(int32_t index, uint32_t offset, uint32_t amount, void *buffer) const;

  // The name in the FNAM stream; none without a readable one.
  std::optional<std::u16string> fileName() const;

  bool operator==(const Container &) const = default;

private:
  std::vector<Stream> streams_;
};

} // namespace fmhost
