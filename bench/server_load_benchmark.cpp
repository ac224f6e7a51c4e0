// FileMaker Server's load on the real plug-in: SESSIONS sessions call at once,
// each on a thread of its own, a mix of text functions (comparing, patterns,
// text and keywords of a file) and, for each document kind (Word, workbook,
// XML, PDF form), load, write, read and save. Sessions end as the run goes
// (their file, then the session shutdown, which closes the session's document)
// and the next one gets a new id. Every answer is checked: a wrong answer, or
// one holding another session's value, fails the run (exit 1), and so does a
// working folder left behind once every session has ended.
//   server_load_benchmark PLUGIN [SESSIONS] [CALLS] [--cpu-only]
// Printed: the first calls of the fresh VM (cold) apart from the calls after a
// warm-up (warm): calls per second, median and 99th percentile, resident
// memory at the start of the warm run and at its end, and the working folders
// left. The peer figure comes from the same run: the text functions alone in
// one session, against the same loop in SESSIONS sessions, timed in
// alternating blocks so the machine's load weighs on both alike. --cpu-only
// runs only that comparison.
//
// The plug-in's working folders go to java.io.tmpdir, which the JVM takes
// from the system's default (/tmp), not from TMPDIR; the run points it into a
// private folder through JAVA_TOOL_OPTIONS (the VM notes that on stderr), so
// only this run's folders are counted.
//
// The framework collects garbage in full every 10,000 calls and the VM then
// hands memory back, so resident memory rises and falls with that cycle: read
// its tenths, not only the start and the end.
//
// On a machine shared with other work, wall-clock figures carry that work's
// load; the process's CPU time a call, printed beside them, does not.
#include "bench_support.h"
#include "driver/plugin_session.h"
#include "server_load_runner.h"
#include "server_load_workload.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using server_load::Mix;
using server_load::RunFigures;

namespace {

// Rounds a session makes before it ends: enough for its document to change
// hands a few times, few enough that sessions keep starting and ending.
constexpr int kRoundsPerSession = 2;
// The alternating blocks of the text comparison.
constexpr int kComparisonBlocks = 4;

std::filesystem::path privateFolder() {
  const char *temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                        "/quillet-load-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

// The VM reads JAVA_TOOL_OPTIONS when the plug-in creates it; options already
// there (a profiler's, say) stay.
void pointJavaTemporaryFolderAt(const std::filesystem::path &folder) {
  const char *existing = std::getenv("JAVA_TOOL_OPTIONS");
  std::string options = existing != nullptr ? std::string(existing) + " " : "";
  ::setenv("JAVA_TOOL_OPTIONS", (options + "-Djava.io.tmpdir=" + folder.string()).c_str(), 1);
}

long workingFolders(const std::filesystem::path &temporary) {
  long count = 0;
  for (const auto &entry : std::filesystem::directory_iterator(temporary)) {
    count += entry.is_directory() && entry.path().filename().string().starts_with("Quillet_");
  }
  return count;
}

std::vector<double> times(const RunFigures &figures) {
  std::vector<double> ms;
  ms.reserve(figures.timings.size());
  for (const auto &timing : figures.timings) ms.push_back(timing.ms);
  return ms;
}

void merge(RunFigures &into, const RunFigures &from) {
  into.timings.insert(into.timings.end(), from.timings.begin(), from.timings.end());
  into.seconds += from.seconds;
  into.cpuSeconds += from.cpuSeconds;
  into.sessionsEnded += from.sessionsEnded;
}

double callsPerSecond(const RunFigures &figures) {
  return static_cast<double>(figures.timings.size()) / figures.seconds;
}

void printRun(const char *what, const RunFigures &figures) {
  const std::vector<double> ms = times(figures);
  const double median = bench::percentile(ms, 0.5), p99 = bench::percentile(ms, 0.99);
  std::printf("%-40s %7zu calls %5ld sessions %7.1f calls/s  median %7.3f ms  p99 %8.3f ms (%.1fx median)  "
              "slowest %7.1f ms  process CPU %.3f ms a call\n",
              what, ms.size(), figures.sessionsEnded, callsPerSecond(figures), median, p99, p99 / median,
              bench::percentile(ms, 1.0), figures.cpuSeconds * 1000 / static_cast<double>(ms.size()));
}

void printPerFunction(const RunFigures &figures) {
  std::map<std::string, std::vector<double>> byFunction;
  for (const auto &timing : figures.timings) byFunction[timing.function].push_back(timing.ms);
  for (const auto &[function, ms] : byFunction) {
    std::printf("    %-28s %7zu calls  median %7.3f ms  p99 %8.3f ms\n", function.c_str(), ms.size(),
                bench::percentile(ms, 0.5), bench::percentile(ms, 0.99));
  }
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> positional;
  bool cpuOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cpu-only") == 0) {
      cpuOnly = true;
    } else {
      positional.emplace_back(argv[i]);
    }
  }
  if (positional.empty()) {
    std::fprintf(stderr, "usage: server_load_benchmark PLUGIN [SESSIONS] [CALLS] [--cpu-only]\n");
    return 2;
  }
  const int sessions = positional.size() > 1 ? std::atoi(positional[1].c_str()) : 4;
  const long calls = positional.size() > 2 ? std::atol(positional[2].c_str()) : 20000;
  if (sessions < 1 || calls < 1) {
    std::fprintf(stderr, "SESSIONS and CALLS must be positive\n");
    return 2;
  }
  const std::filesystem::path folder = privateFolder();
  const std::filesystem::path javaTemporary = folder / "java-tmp";
  std::filesystem::create_directories(javaTemporary);
  std::filesystem::create_directories(folder / "profile");
  ::setenv("USERNAME", "load", 1);
  ::setenv("USERPROFILE", (folder / "profile").c_str(), 1);
  ::setenv("TEMP", folder.c_str(), 1);
  pointJavaTemporaryFolderAt(javaTemporary);
  server_load::Fixtures fixtures;
  if (!server_load::makeFixtures(fixtures, (folder / "fixtures").string(), QUILLET_SAMPLES_DIR)) {
    return 2;
  }

  fmhost::PluginSession plugin(positional[0]);
  const auto startUp = std::chrono::steady_clock::now();
  // As FileMaker Server's script engine loads it: the process whose sessions run scripts.
  if (!plugin.loaded() || plugin.init(kFMXT_ServerScripting) != kCurrentExtnVersion) {
    std::fprintf(stderr, "the plug-in did not start: %s\n", plugin.error().c_str());
    return 2;
  }
  if (!plugin.wantsSessionMessages()) {
    std::fprintf(stderr, "the plug-in does not ask for session shutdown messages\n");
    return 2;
  }
  std::printf("plug-in started (VM created) in %.0f ms; %d sessions, %ld calls%s\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startUp).count(),
              sessions, calls, cpuOnly ? ", text functions only" : "");
  const Mix mix = cpuOnly ? Mix::TextOnly : Mix::TextAndDocuments;
  server_load::LoadRunner runner(plugin, fixtures);

  // Cold: one session's first round each, all at once, on the fresh VM.
  printRun("cold: first round of each session", runner.run(sessions, 1, mix, 1));
  runner.run(sessions, std::max(calls / 5, 200L), mix, kRoundsPerSession);

  if (!cpuOnly) {
    const long rssStart = bench::residentKilobytes();
    std::vector<long> rssTenths;
    const RunFigures warm = runner.run(sessions, calls, mix, kRoundsPerSession, [&](long made) {
      const long next = static_cast<long>(rssTenths.size()) + 1;
      if (next <= 10 && made >= next * calls / 10) rssTenths.push_back(bench::residentKilobytes());
    });
    const long rssEnd = bench::residentKilobytes();
    printRun("warm: text functions and documents", warm);
    printPerFunction(warm);
    std::printf("resident memory: %ld kB at the start, %ld kB at the end (%+.1f %%); by tenths of the calls:",
                rssStart, rssEnd, 100.0 * static_cast<double>(rssEnd - rssStart) / static_cast<double>(rssStart));
    for (long kb : rssTenths) std::printf(" %ld", kb / 1024);
    std::printf(" MB\n");
  }

  // The peer figure: the same text loop in one session, in alternating blocks.
  const long comparisonCalls = cpuOnly ? calls : std::max(calls / 4, 200L);
  RunFigures single, several;
  for (int block = 0; block < kComparisonBlocks; ++block) {
    merge(single, runner.run(1, comparisonCalls / kComparisonBlocks, Mix::TextOnly, kRoundsPerSession));
    merge(several, runner.run(sessions, comparisonCalls / kComparisonBlocks, Mix::TextOnly, kRoundsPerSession));
  }
  printRun("warm: text functions, 1 session", single);
  const std::string severalName = "warm: text functions, " + std::to_string(sessions) + " sessions";
  printRun(severalName.c_str(), several);
  std::printf("throughput of text functions, %d sessions against 1: %.2fx\n", sessions,
              callsPerSecond(several) / callsPerSecond(single));

  const long leftAfterSessions = workingFolders(javaTemporary);
  plugin.shutdown();
  const long leftAfterShutdown = workingFolders(javaTemporary);
  std::printf("working folders left: %ld once every session ended, %ld after the plug-in's shutdown\n",
              leftAfterSessions, leftAfterShutdown);
  const long failures = runner.failures() + (leftAfterSessions > 0 ? 1 : 0);
  std::printf("%s (%ld wrong answers)\n", failures == 0 ? "server load passed" : "server load FAILED",
              runner.failures());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return failures == 0 ? 0 : 1;
}
