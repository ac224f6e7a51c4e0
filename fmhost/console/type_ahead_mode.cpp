#include "console/type_ahead_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

namespace fmhost {

namespace {

// Plain globals: the signal handler may touch nothing else. One prompt runs
// at a time.
int g_terminal = -1;
termios g_original{};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];

void holdTerminal() {
  termios keys = g_original;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  ::tcsetattr(g_terminal, TCSANOW, &keys);
}

void installHandlers();

// Gives the terminal its settings back, then lets the signal do what it
// would have done: the handler that was there before (the VM's, say) or the
// default, which ends the console or stops it. After a stop the console
// holds the terminal again.
void restoreAndPassOn(int signal, siginfo_t *info, void *context) {
  ::tcsetattr(g_terminal, TCSANOW, &g_original);
  size_t i = 0;
  while (kSignals[i] != signal) ++i;
  const struct sigaction &previous = g_previous[i];
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler == SIG_DFL) {
    ::sigaction(signal, &previous, nullptr);
    sigset_t just;
    ::sigemptyset(&just);
    ::sigaddset(&just, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr); // ends or stops here
    installHandlers();                          // continued after a stop
    holdTerminal();
    return;
  } else if (previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  }
  holdTerminal();
}

void installHandlers() {
  struct sigaction ours {};
  ours.sa_sigaction = restoreAndPassOn;
  ours.sa_flags = SA_SIGINFO | SA_RESTART;
  ::sigemptyset(&ours.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &ours, nullptr);
}

} // namespace

TypeAheadMode::TypeAheadMode(int terminal) {
  if (::tcgetattr(terminal, &g_original) != 0) return;
  g_terminal = terminal;
  for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], nullptr, &g_previous[i]);
  installHandlers();
}

TypeAheadMode::~TypeAheadMode() {
  if (g_terminal < 0) return;
  for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  ::tcsetattr(g_terminal, TCSANOW, &g_original);
  g_terminal = -1;
}

void TypeAheadMode::hold() const {
  if (g_terminal >= 0) holdTerminal();
}

} // namespace fmhost
