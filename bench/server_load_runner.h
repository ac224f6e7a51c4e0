// Runs server sessions at once through one plug-in, as FileMaker Server does:
// each worker thread plays one session after another, each with a new session
// id, ending it (file, then session shutdown) after a few rounds of calls.
// Every call is timed and its answer checked.
#pragma once

#include "driver/plugin_session.h"
#include "server_load_workload.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace server_load {

enum class Mix { TextOnly, TextAndDocuments };

struct Timing {
  const char *function; // the workload's name for the call
  double ms;
};

struct RunFigures {
  std::vector<Timing> timings;
  double seconds = 0;
  double cpuSeconds = 0; // of the whole process, VM threads included
  long sessionsEnded = 0;
};

class LoadRunner {
public:
  LoadRunner(fmhost::PluginSession &plugin, const Fixtures &fixtures) : plugin_(plugin), fixtures_(fixtures) {}

  // `sessions` workers at once until together they made at least `calls`
  // calls (each finishes its round); `roundsPerSession` rounds, then the
  // session ends. `progress` is called on this thread, about ten times a
  // second, with the calls made so far.
  RunFigures run(int sessions, long calls, Mix mix, int roundsPerSession,
                 const std::function<void(long callsMade)> &progress = {});

  long failures() const { return failures_.load(); }

private:
  void playSessions(Mix mix, int roundsPerSession, long quota, std::vector<Timing> &timings);
  void call(const Call &call, uintptr_t sessionId, std::vector<Timing> &timings);
  void fail(const std::string &what);

  fmhost::PluginSession &plugin_;
  const Fixtures &fixtures_;
  std::atomic<uintptr_t> nextSessionId_{1000};
  std::atomic<long> callsMade_{0};
  std::atomic<long> failures_{0};
  std::atomic<long> sessionsEnded_{0};
  std::mutex mutex_; // keeps failure lines whole
};

} // namespace server_load
