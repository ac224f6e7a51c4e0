/*
 * Hands out the single WindowState, created on first use.
 */
#include "window_state.h"

namespace services {

WindowState &windowState() {
  static WindowState state;
  return state;
}

} // namespace services
