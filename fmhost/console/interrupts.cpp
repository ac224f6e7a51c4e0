#include "console/interrupts.h"

#include <csignal>
#include <cstring>

#include "calc/cancellation.h"

namespace fmhost {
namespace {

volatile std::sig_atomic_t g_presses = 0;

void onInterrupt(int) {
  g_presses = g_presses + 1;
  requestCancel();
}

} // namespace

void catchInterrupts() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no restart: a read at the prompt returns, so the prompt sees the press
  sigaction(SIGINT, &action, nullptr);
}

int interruptsSoFar() { return g_presses; }

} // namespace fmhost
