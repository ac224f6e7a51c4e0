// The console's server mode: the same calculations run in several sessions
// at once, each on a thread of its own, as FileMaker Server runs client
// scripts, so a script's calls can be tried under concurrency.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/result_printer.h"
#include "driver/plugin_session.h"

namespace fmhost {

struct SessionsRun {
  int sessions = 2;
  OutputStyle style = OutputStyle::Plain;
  bool showLastError = false;
  // Containers go to DIR/session-K, so that sessions never overwrite each other's.
  std::optional<std::string> outDirectory;
};

// Runs every calculation, in order, in sessions 1..N (file 1 each) at once;
// once all have ended, prints each session's results to `out` and its
// failures and notes to `err`, every line headed "session K: ", session by
// session. False when a calculation failed.
bool runInSessions(PluginSession &session, const std::vector<std::string> &calculations,
                   const SessionsRun &run, std::FILE *out, std::FILE *err);

} // namespace fmhost
