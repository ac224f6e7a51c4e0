// The native host's posix layer finds this by name and calls it for every
// message box the plug-in shows, so tests and the console can see them.
#include "app/host_state.h"
#include "objects/api_guard.h"

extern "C" __attribute__((visibility("default"))) void fmhost_message_box_hook(const char *utf8Text) {
  fmhost::guardedVoid(
      [&] { fmhost::HostState::instance().recordMessageBox(utf8Text == nullptr ? "" : utf8Text); });
}
