// UTF-8 into a UTF-16 buffer of every capacity: nothing is written past the
// capacity, the terminator is inside it, a surrogate pair is never split and
// what is written agrees with the unbounded conversion.
#include "utf16_conversion.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const size_t capacity = data[0]; // 0 to 255 units
  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  // Exactly `capacity` units on the heap, so a write past them is caught.
  std::unique_ptr<FMUniChar[]> buffer(capacity == 0 ? nullptr : new FMUniChar[capacity]);
  const host::Utf16Error error = host::convertToUtf16(text, buffer.get(), capacity);
  if (capacity == 0) {
    return error == host::Utf16Error::None ? 0 : (std::abort(), 0);
  }
  size_t written = 0;
  while (written < capacity && buffer[written] != 0) {
    ++written;
  }
  if (written == capacity) {
    std::abort(); // no terminator inside the capacity
  }
  if (written > 0 && buffer[written - 1] >= 0xD800 && buffer[written - 1] <= 0xDBFF) {
    std::abort(); // a pair split at the end
  }
  const std::u16string whole = host::toUtf16(text.substr(0, text.find('\0')));
  if (whole.compare(0, written, reinterpret_cast<const char16_t *>(buffer.get()), written) != 0) {
    std::abort();
  }
  if (error == host::Utf16Error::None && written != whole.size()) {
    std::abort(); // a complete conversion wrote everything
  }
  return 0;
}
