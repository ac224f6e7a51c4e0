// The window system the posix seam uses (the host application's or our own).
#pragma once

#include "window_system.h"

namespace platform::posix {

WindowSystem &windowSystem();

} // namespace platform::posix
