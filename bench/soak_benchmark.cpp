// A long run through a real plug-in file: FileMaker's thread calls a mix of
// functions while background workers of the test plug-in make values and ask
// for work on FileMaker's thread. At the end it checks that every call
// answered rightly, that no queued operation was lost, that no FileMaker object
// is left alive, that the log stayed within its bound, and that the Java heap
// after a collection did not grow. The process's resident memory is only
// reported: under ThreadSanitizer and load it grows with no leak behind it.
//   soak_benchmark TEST-PLUGIN [CALLS] [WORKERS] [MOST-HEAP-GROWTH-MB]
// It exits 1 when a check fails, so a short run serves as a test.
#include "app/host_state.h"
#include "bench_support.h"
#include "driver/plugin_session.h"
#include "objects/live_objects.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long long fileSize(const std::filesystem::path &path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<long long>(size);
}

int g_failures = 0;

void check(bool ok, const std::string &what) {
  if (!ok) {
    ++g_failures;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// The log folder goes to a private place, so its size can be checked.
std::filesystem::path privateFolder() {
  const char *temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                        "/quillet-soak-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: soak_benchmark TEST-PLUGIN [CALLS] [WORKERS] [MOST-HEAP-GROWTH-MB]\n");
    return 2;
  }
  const long calls = argc > 2 ? std::atol(argv[2]) : 1000000;
  const long workers = argc > 3 ? std::atol(argv[3]) : 4;
  // Live Java objects after a collection: the workers' few in flight come and go, a leak of
  // a few hundred bytes a call would not.
  const long mostHeapGrowthKb = (argc > 4 ? std::atol(argv[4]) : 16) * 1024;
  const std::filesystem::path folder = privateFolder();
  std::filesystem::create_directories(folder / "profile");
  ::setenv("USERNAME", "soak", 1);
  ::setenv("USERPROFILE", (folder / "profile").c_str(), 1);
  ::setenv("TEMP", folder.c_str(), 1);
  const std::filesystem::path log = folder / "profile" / "Ternwick" / "TwPlugins_FMPro.log";

  fmhost::PluginSession session(argv[1]);
  if (!session.loaded() || session.init(1) != kCurrentExtnVersion) {
    std::fprintf(stderr, "the plug-in did not start: %s\n", session.error().c_str());
    return 2;
  }
  auto text = [&](const std::string &expression) { return session.evaluate(expression).value.asText().toUtf8(); };
  check(text("PlinthTestEcho(\"warm\")") == "warm", "warm-up call");
  const size_t liveBefore = fmhost::totalLiveCount();
  check(text("PlinthTestStartWorkers(" + std::to_string(workers) + ")") == "1", "workers start");

  const auto start = Clock::now();
  long wrong = 0;
  auto heapAfterCollection = [&] { return std::atol(text("PlinthTestHeapAfterCollection").c_str()); };
  long rssEarly = 0;
  long heapEarly = 0;
  for (long i = 0; i < calls; ++i) {
    if (i == calls / 5) {
      rssEarly = bench::residentKilobytes();
      heapEarly = heapAfterCollection();
    }
    switch (i % 4) {
    case 0:
      wrong += text("PlinthTestEcho(\"call " + std::to_string(i) + "\")") != "call " + std::to_string(i);
      break;
    case 1:
      wrong += text("PlinthTestAdd(" + std::to_string(i) + "; 2)") != std::to_string(i + 2);
      break;
    case 2:
      wrong += text("PlinthTestEvaluate(\"1+1\")") != "2";
      break;
    default:
      wrong += text("PlinthTestArguments(\"a\"; 7; \"x\")") != "first=a second=7 options=x";
      break;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  check(wrong == 0, std::to_string(wrong) + " calls answered wrongly");

  // Workers waiting for FileMaker's thread finish at the next calls.
  std::string report = text("PlinthTestStopWorkers");
  for (int i = 0; i < 2000 && !report.starts_with("ended "); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    report = text("PlinthTestStopWorkers");
  }
  report = text("PlinthTestStopWorkers"); // this call runs what was still queued
  std::smatch counts;
  const bool parsed = std::regex_search(
      report, counts, std::regex(R"(^ended made (\d+) queued (\d+) ran (\d+) threads (\d+) pending (\d+) failures \[\]$)"));
  check(parsed, "workers ended cleanly: " + report);
  if (parsed) {
    check(counts[2] == counts[3], "every queued operation ran: " + report);
    check(counts[5] == "0", "nothing left in the queue: " + report);
  }
  // Ended threads' values are freed by the calls after their native end.
  size_t liveAfter = fmhost::totalLiveCount();
  for (int i = 0; i < 200 && liveAfter != liveBefore; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    text("PlinthTestEcho(\"settle\")");
    liveAfter = fmhost::totalLiveCount();
  }
  check(liveAfter == liveBefore, "FileMaker objects alive: " + std::to_string(liveBefore) + " before, " +
                                     std::to_string(liveAfter) + " after");
  const long rssEnd = bench::residentKilobytes();
  const long heapEnd = heapAfterCollection();
  check(heapEarly > 0 && heapEnd > 0 && heapEnd - heapEarly <= mostHeapGrowthKb,
        "Java heap after a collection grew by " + std::to_string(heapEnd - heapEarly) + " kB");
  session.shutdown();

  const long long logBytes = fileSize(log);
  const long long backupBytes = fileSize(log.string() + ".1");
  constexpr long long kLogLimit = 10LL * 1024 * 1024; // the framework's default bound
  constexpr long long kSlack = 256 * 1024;            // the host's own lines and the last record
  check(logBytes > 0 && logBytes <= kLogLimit + kSlack, "log size " + std::to_string(logBytes));
  check(backupBytes <= kLogLimit + kSlack, "backup size " + std::to_string(backupBytes));

  std::printf("calls %ld with %ld workers in %.1f s (%.1f us a call)\n", calls, workers, seconds,
              seconds * 1e6 / static_cast<double>(calls));
  std::printf("workers: %s\n", report.c_str());
  std::printf("FileMaker objects alive: %zu before, %zu after\n", liveBefore, liveAfter);
  std::printf("log %lld bytes, backup %lld bytes\n", logBytes, backupBytes);
  std::printf("Java heap after a collection: %ld kB at a fifth of the calls, %ld kB at the end\n", heapEarly,
              heapEnd);
  std::printf("resident memory (reported only): %ld kB at a fifth of the calls, %ld kB at the end\n", rssEarly,
              rssEnd);
  std::printf("%s\n", g_failures == 0 ? "soak passed" : "soak FAILED");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return g_failures == 0 ? 0 : 1;
}
