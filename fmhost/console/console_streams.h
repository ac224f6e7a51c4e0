// The plug-in writes its diagnostics to standard output and standard error.
// The console keeps its results apart: it prints on its own copies of the two
// streams and sends the plug-in's output to a log file (or, verbose, to
// standard error).
#pragma once

#include <cstdio>

namespace fmhost {

struct ConsoleStreams {
  std::FILE *results;  // the original standard output
  std::FILE *messages; // the original standard error
};

// The plug-in's output goes to $TEMP/quillet-console.log unless `verbose`.
ConsoleStreams separatePluginOutput(bool verbose);

} // namespace fmhost
