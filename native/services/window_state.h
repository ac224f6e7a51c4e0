// Window state the natives keep for the hosted side.
#pragma once

#include <cstdint>

namespace services {

struct WindowState {
  // The window in front when the first function call came in; never changed after.
  intptr_t threadWindowRef = 0;
};

WindowState &windowState();

} // namespace services
