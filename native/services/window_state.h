// Window state the natives keep for the hosted side.
#pragma once

#include <atomic>
#include <cstdint>

namespace services {

struct WindowState {
  // The window in front when the first function call came in; never changed
  // after. Atomic: a server's sessions call in from several threads at once.
  std::atomic<intptr_t> threadWindowRef{0};
};

WindowState &windowState();

} // namespace services
