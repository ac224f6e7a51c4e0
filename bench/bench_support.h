// What every benchmark of the plug-in does the same way: start it in the
// stand-in, time calls of one of its functions, and take the median.
#pragma once

#include "app/host_state.h"
#include "driver/plugin_session.h"
#include "objects/expression_env.h"
#include "objects/handles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// Whether the plug-in enabled itself; says on stderr why not.
inline bool started(fmhost::PluginSession &session) {
  if (session.init(1) == kCurrentExtnVersion) {
    return true;
  }
  std::fprintf(stderr, "init failed\n");
  return false;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The value below which `fraction` of the values lie (0.99: the 99th percentile).
inline double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
  return values[at];
}

// The process's resident memory in kB, -1 when the system does not say.
inline long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) {
      return std::atol(line.c_str() + 6);
    }
  }
  return -1;
}

// Calls the registered function `warmUp + calls` times with the arguments, each
// into a fresh result, and answers the milliseconds of the calls after the
// warm-up ones (which let the VM's compiler settle). `seeResult` sees every
// result; an error code, or false from it, ends the program.
template <typename SeeResult>
std::vector<double> timedCalls(const std::string &name, std::vector<const fmhost::Data *> arguments, int warmUp,
                               int calls, SeeResult seeResult) {
  auto function = fmhost::HostState::instance().findFunction(name);
  if (!function) {
    std::fprintf(stderr, "%s is not registered\n", name.c_str());
    std::exit(1);
  }
  fmhost::DataVector vector;
  vector.items = std::move(arguments);
  fmhost::ExprEnv env;
  env.bound = true;
  std::vector<double> times;
  for (int i = 0; i < warmUp + calls; ++i) {
    fmhost::Data result;
    const auto start = std::chrono::steady_clock::now();
    const FMError error = function->callback(function->functionId, fmhost::handle(&env), fmhost::handle(&vector),
                                             fmhost::handle(&result));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (error != 0 || !seeResult(result)) {
      std::fprintf(stderr, "%s failed (error %d)\n", name.c_str(), static_cast<int>(error));
      std::exit(1);
    }
    if (i >= warmUp) times.push_back(ms);
  }
  return times;
}

} // namespace bench
