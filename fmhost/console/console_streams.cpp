/*
 * Gives the console private copies of the original standard output and error, then points both
 * standard descriptors at a sink so the plug-in's own writes land there.
 */
#include "console/console_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fmhost {

ConsoleStreams separatePluginOutput(bool verbose) {
  // Flushes pending stdio output first, so it still reaches the original destination before the
  // descriptors move.
  std::fflush(nullptr);
  ConsoleStreams streams{stdout, stderr};
  const int results = ::dup(STDOUT_FILENO);
  const int messages = ::dup(STDERR_FILENO);
  if (results < 0 || messages < 0) {
    return streams; // keep the shared streams rather than lose output
  }
  int sink = STDERR_FILENO;
  if (!verbose) {
    const char *temp = std::getenv("TEMP");
    const std::string path = std::string(temp != nullptr ? temp : "/tmp") + "/quillet-console.log";
    // Appends, so each run adds to the log rather than replacing it; /dev/null is the fallback
    // when it cannot be opened.
    sink = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (sink < 0) {
      sink = ::open("/dev/null", O_WRONLY);
    }
  }
  if (sink >= 0) {
    ::dup2(sink, STDOUT_FILENO);
    // In verbose mode the sink is descriptor 2 itself, which must stay open.
    if (sink != STDERR_FILENO) {
      ::dup2(sink, STDERR_FILENO);
      ::close(sink);
    }
  }
  streams.results = ::fdopen(results, "w");
  streams.messages = ::fdopen(messages, "w");
  if (streams.results == nullptr || streams.messages == nullptr) {
    return ConsoleStreams{stdout, stderr};
  }
  // Notes and failures appear at once, unbuffered.
  std::setvbuf(streams.messages, nullptr, _IONBF, 0);
  return streams;
}

} // namespace fmhost
