// Start-up: the time from loading the plug-in (its init creates the VM) to
// the answer of its first call, beside `java -version` of the same runtime,
// timed interleaved in one run so the machine's load weighs on all alike.
// Every start is a process of its own (a process holds one VM for good):
//   cold  a cache folder never used before, so no class-data archive exists;
//         the run then waits, untimed, until its archive is made;
//   warm  the cache folder the cold run of the same round left behind.
// For a desktop (1) and a server (7, script engine) application type.
//   startup_benchmark PLUGIN [ROUNDS]
#include "bench_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kChildFlag[] = "--one";
constexpr char kFirstFunction[] = "QuilletVersion";
// Marks the child's figure among whatever else the plug-in prints.
constexpr char kFigureMark[] = "first-answer-ms ";

std::string javaHome() {
  const char *home = std::getenv("JAVA_HOME");
  return home != nullptr && *home != '\0' ? home : "/usr/lib/jvm/default-java";
}

bool archiveIn(const fs::path &folder) {
  std::error_code error;
  for (const auto &entry : fs::directory_iterator(folder / "quillet", error)) {
    if (entry.path().extension() == ".jsa") return true;
  }
  return false;
}

// In the child: one start, its milliseconds on standard output.
int startOnce(const char *plugin, int applicationType, bool awaitArchive) {
  const auto start = Clock::now();
  fmhost::PluginSession session(plugin);
  if (session.init(static_cast<uint8_t>(applicationType)) != kCurrentExtnVersion) {
    std::fprintf(stderr, "init failed\n");
    return 1;
  }
  auto function = fmhost::HostState::instance().findFunction(kFirstFunction);
  if (!function) {
    std::fprintf(stderr, "%s is not registered\n", kFirstFunction);
    return 1;
  }
  fmhost::ExprEnv env;
  env.bound = true;
  fmhost::DataVector arguments;
  fmhost::Data result;
  if (function->callback(function->functionId, fmhost::handle(&env), fmhost::handle(&arguments),
                         fmhost::handle(&result)) != 0) {
    std::fprintf(stderr, "%s failed\n", kFirstFunction);
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%s%.1f\n", kFigureMark, ms);
  std::fflush(stdout);
  if (awaitArchive) {
    const fs::path cache = std::getenv("XDG_CACHE_HOME");
    for (int waited = 0; waited < 600 && !archiveIn(cache); ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return 0;
}

// Runs a program; answers the wall milliseconds and what it printed first.
double run(const std::vector<std::string> &command, const std::string &cacheHome, double *printed) {
  int output[2];
  if (::pipe(output) != 0) std::exit(1);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    if (!cacheHome.empty()) ::setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    std::vector<char *> argv;
    for (const std::string &part : command) argv.push_back(const_cast<char *>(part.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  ::close(output[1]);
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(output[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", command[0].c_str());
    std::exit(1);
  }
  if (printed != nullptr) {
    const size_t mark = text.find(kFigureMark);
    *printed = mark == std::string::npos ? 0 : std::strtod(text.c_str() + mark + sizeof kFigureMark - 1, nullptr);
  }
  return wall;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::string(argv[1]) == kChildFlag) {
    return startOnce(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "await");
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_benchmark PLUGIN [ROUNDS]\n");
    return 2;
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string plugin = fs::absolute(argv[1]).string();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string java = javaHome() + "/bin/java";
  const fs::path scratch = fs::temp_directory_path() / ("startup_benchmark." + std::to_string(::getpid()));
  fs::create_directories(scratch);
  ::setenv("TEMP", scratch.c_str(), 1); // the plug-in's log, away from other runs

  std::printf("runtime %s, %d rounds; milliseconds, medians\n", javaHome().c_str(), rounds);
  for (int type : {1, 7}) {
    std::vector<double> javaVersion, cold, warm, warmWall;
    for (int round = 0; round < rounds; ++round) {
      const std::string cache = (scratch / ("cache-" + std::to_string(type) + "-" + std::to_string(round))).string();
      fs::create_directories(cache);
      javaVersion.push_back(run({java, "-version"}, "", nullptr));
      double ms = 0;
      run({self, kChildFlag, plugin, std::to_string(type), "await"}, cache, &ms);
      cold.push_back(ms);
      if (!archiveIn(cache)) std::fprintf(stderr, "round %d: no archive was made\n", round);
      warmWall.push_back(run({self, kChildFlag, plugin, std::to_string(type), "no"}, cache, &ms));
      warm.push_back(ms);
    }
    const double peer = bench::median(javaVersion);
    std::printf("application type %d: java -version %.0f | plug-in to first answer: cold %.0f (%.1fx), "
                "warm %.0f (%.1fx); warm process wall %.0f\n",
                type, peer, bench::median(cold), bench::median(cold) / peer, bench::median(warm),
                bench::median(warm) / peer, bench::median(warmWall));
  }
  fs::remove_all(scratch);
  return 0;
}
