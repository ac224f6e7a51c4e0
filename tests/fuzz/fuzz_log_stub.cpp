// Stands in for the host's log in the fuzz harnesses: the line is formatted
// exactly as the real log formats it (so a bad argument still shows), then
// dropped.
#include "log.h"

#include <vector>

namespace host {

void log(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    std::vector<char> line(static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data(), line.size(), format, arguments);
  }
  va_end(arguments);
}

} // namespace host
