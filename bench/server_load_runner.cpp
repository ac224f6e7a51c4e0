/*
 * Runs simulated server sessions against the plug-in on concurrent threads and gathers their
 * timings. `run` starts one worker per session slot. Each worker plays whole sessions until it
 * reaches its share of the calls, timing and checking every evaluation in its own `Timing` vector.
 * Once all workers are done, `run` merges those vectors and adds wall-clock and process CPU time.
 * The workers share the call, session-end, session-id and failure counters, and each failure is
 * printed under a mutex.
 */
#include "server_load_runner.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace server_load {

namespace {

using Clock = std::chrono::steady_clock;

// How many wrong answers are printed in full; the rest are only counted.
constexpr long kFailuresShown = 20;

std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file; a missing or unreadable file yields an empty string, which `call` treats
  // as a failed save.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text with its line ends and other control characters visible.
std::string shown(const std::string &text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20) {
      out += "\\x" + std::to_string(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

double processCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Joins whole seconds and microseconds, e.g. 2 s and 500000 us give 2.5.
  auto seconds = [](const timeval &time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  // User plus system time of every thread of the process, so the workers' CPU time is counted
  // together.
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

RunFigures LoadRunner::run(int sessions, long calls, Mix mix, int roundsPerSession,
                           const std::function<void(long)> &progress) {
  plugin_.wantsSessionMessages(); // asked here, so that the workers only read the answer
  callsMade_ = 0;
  sessionsEnded_ = 0;
  // Rounds up, so that the workers together make at least `calls`: 10 calls over 4 sessions gives
  // a quota of 3, or 12 calls in all.
  const long quota = (calls + sessions - 1) / sessions;
  std::vector<std::vector<Timing>> perWorker(static_cast<size_t>(sessions));
  std::atomic<int> running{sessions};
  const double cpuStart = processCpuSeconds();
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (auto &timings : perWorker) {
    // The extra room covers the calls of a session's last full round, which can carry a worker
    // past its quota.
    timings.reserve(static_cast<size_t>(quota) + 64);
    // `timings` refers to an element of `perWorker`, which is never resized, so the reference
    // stays valid for the thread's whole life.
    workers.emplace_back([&, this] {
      playSessions(mix, roundsPerSession, quota, timings);
      --running;
    });
  }
  // Polls every 100 ms, so `progress` sees a running count of calls, not every single call.
  while (running > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (progress) progress(callsMade_);
  }
  for (std::thread &worker : workers) worker.join();
  RunFigures figures;
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figures.cpuSeconds = processCpuSeconds() - cpuStart;
  figures.sessionsEnded = sessionsEnded_;
  for (auto &timings : perWorker) {
    figures.timings.insert(figures.timings.end(), timings.begin(), timings.end());
  }
  return figures;
}

void LoadRunner::playSessions(Mix mix, int roundsPerSession, long quota, std::vector<Timing> &timings) {
  long made = 0;
  while (made < quota) {
    // Ids come from the counter shared by all workers, so a session that ends is followed by one
    // with a new id.
    const uintptr_t sessionId = nextSessionId_++;
    std::vector<Call> calls = sessionStart(sessionId);
    for (int round = 0; round < roundsPerSession; ++round) {
      std::vector<Call> text = textRound(fixtures_, sessionId, round);
      calls.insert(calls.end(), text.begin(), text.end());
      if (mix == Mix::TextAndDocuments) {
        std::vector<Call> documents = documentRound(fixtures_, sessionId, round);
        calls.insert(calls.end(), documents.begin(), documents.end());
      }
    }
    // All calls are built before any is played, so building them is not timed.
    for (const Call &each : calls) {
      call(each, sessionId, timings);
    }
    // The quota is checked only between sessions, so `made` can pass it.
    made += static_cast<long>(calls.size());
    // As FileMaker Server ends a session: its file first, then the session.
    plugin_.endFile(sessionId, 1);
    plugin_.endSession(sessionId);
    ++sessionsEnded_;
  }
}

void LoadRunner::call(const Call &call, uintptr_t sessionId, std::vector<Timing> &timings) {
  // File number 1 is the same one that `endFile` later closes for this session.
  const fmhost::CalcPlace place{sessionId, 1};
  const auto start = Clock::now();
  const fmhost::Evaluation answer = plugin_.evaluate(call.expression, place);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  timings.push_back({call.function, ms});
  ++callsMade_;
  const std::string text = answer.value.asText().toUtf8();
  if (answer.error != 0) {
    fail("session " + std::to_string(sessionId) + ": " + call.expression + " failed with error " +
         std::to_string(answer.error) + ": " + answer.reason);
  } else if (text != call.expected) {
    // An "ERROR" answer is explained by asking for the last error in the same session and file.
    std::string why = text == "ERROR" ? " (last error: " +
                                            plugin_.evaluate("QuilletLastError", place).value.asText().toUtf8() + ")"
                                      : "";
    fail("session " + std::to_string(sessionId) + ": " + call.expression + " answered \"" + shown(text) + "\"" + why +
         ", expected \"" + shown(call.expected) + "\"");
  } else if (!call.savedFile.empty()) {
    const std::string saved = fileText(call.savedFile);
    if (saved.empty() || saved.find(call.savedHolds) == std::string::npos) {
      fail("session " + std::to_string(sessionId) + ": the saved " + call.savedFile + " does not hold \"" +
           call.savedHolds + "\"");
    }
  }
}

void LoadRunner::fail(const std::string &what) {
  // The count rises for every failure, but only the first `kFailuresShown` are printed; the lock
  // only keeps their lines whole.
  if (++failures_ <= kFailuresShown) {
    std::lock_guard lock(mutex_);
    std::printf("FAILED: %s\n", what.c_str());
    std::fflush(stdout);
  }
}

} // namespace server_load
