#include "host_state.h"

namespace host {

HostState &state() {
  static HostState instance;
  return instance;
}

} // namespace host
