// Throughput of large arguments through the whole path: a container argument
// read to its end through the container input stream, and a long text
// argument passed to a string parameter.
//   values_benchmark PLUGIN [MEGABYTES] [MILLION-CHARACTERS] [RUNS]
#include "app/host_state.h"
#include "bench_support.h"
#include "driver/plugin_session.h"
#include "objects/expression_env.h"
#include "objects/handles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Calls the function once per run with the one argument; returns the fastest
// run in seconds, or a negative value when a call fails.
double fastestCall(const std::string &name, const fmhost::Data &argument, int runs, std::string &answer) {
  // An unregistered name gives an empty result here, and the run ends with -1.
  auto function = fmhost::HostState::instance().findFunction(name);
  if (!function) {
    std::fprintf(stderr, "no function %s\n", name.c_str());
    return -1;
  }
  fmhost::ExprEnv env;
  env.bound = true;
  fmhost::DataVector arguments;
  // Only the argument's address is stored, so the caller's Data must outlive every run.
  arguments.items.push_back(&argument);
  // With zero runs the loop is skipped, and the 1e9 start value comes back with the answer
  // unchanged.
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    // A fresh result each run, so no earlier answer carries over.
    fmhost::Data result;
    auto start = Clock::now();
    FMError error = function->callback(function->functionId, fmhost::handle(&env), fmhost::handle(&arguments),
                                       fmhost::handle(&result));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (error != 0) {
      std::fprintf(stderr, "%s failed with %d\n", name.c_str(), static_cast<int>(error));
      return -1;
    }
    // The answer kept is that of the last run, not of the fastest.
    answer = result.asText().toUtf8();
    best = std::min(best, seconds);
  }
  return best;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: values_benchmark PLUGIN [MEGABYTES] [MILLION-CHARACTERS] [RUNS]\n");
    return 2;
  }
  const long megabytes = argc > 2 ? std::stol(argv[2]) : 50;
  const long millionChars = argc > 3 ? std::stol(argv[3]) : 10;
  const int runs = argc > 4 ? std::stoi(argv[4]) : 5;
  fmhost::PluginSession session(argv[1]);
  session.getString(kFMXT_NameStr, 256);
  if (!bench::started(session)) {
    return 1;
  }

  std::vector<uint8_t> bytes(static_cast<size_t>(megabytes) * 1024 * 1024);
  // Multiplying by 31 and keeping the low byte gives a pattern that repeats every 256 bytes: byte
  // 1 is 31, byte 9 is 279 mod 256 = 23.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
  fmhost::Container container;
  container.add(fmhost::QuadChar::fromString("FILE"), std::move(bytes));
  fmhost::Data containerArgument;
  containerArgument.setContainer(container, true);
  std::string answer;
  const double containerSeconds = fastestCall("PlinthTestConsume", containerArgument, runs, answer);
  if (containerSeconds < 0) return 1;
  // The rate is megabytes over the best run's seconds; with zero runs the byte count is printed
  // empty.
  std::printf("container stream: %ld MB read in %.3f s (best of %d): %.0f MB/s; plug-in counted %s bytes\n",
              megabytes, containerSeconds, runs, static_cast<double>(megabytes) / containerSeconds, runs == 0 ? "" : answer.c_str());

  std::u16string units(static_cast<size_t>(millionChars) * 1000000, u'x');
  // Every 80th unit, at indexes 79, 159 and so on, is a return, so the text is lines of 79 x's; 10
  // million characters hold 125,000 returns.
  for (size_t i = 79; i < units.size(); i += 80) units[i] = u'\r';
  fmhost::Data textArgument;
  textArgument.setText(fmhost::Text(std::move(units)));
  const double textSeconds = fastestCall("PlinthTestLength", textArgument, runs, answer);
  if (textSeconds < 0) return 1;
  std::printf("string parameter: %ld million characters in %.3f s (best of %d): %.1f million chars/s; length %s\n",
              millionChars, textSeconds, runs, static_cast<double>(millionChars) / textSeconds, answer.c_str());
  session.shutdown();
  return 0;
}
