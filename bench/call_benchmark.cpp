// Times single plug-in function calls through the whole path: the stand-in
// calls the plug-in's function callback, the host enters the VM, the bridge
// runs the function and writes the result back.
//   call_benchmark PLUGIN EXPRESSION [CALLS]
#include "app/host_state.h"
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

double percentile(std::vector<double> &values, double fraction) {
  size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
  return values[at];
}

void report(const char *what, std::vector<double> &micros) {
  std::printf("%s: calls %zu, median %.2f us, p10 %.2f us, p90 %.2f us, p99 %.2f us\n", what, micros.size(),
              percentile(micros, 0.5), percentile(micros, 0.1), percentile(micros, 0.9), percentile(micros, 0.99));
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: call_benchmark PLUGIN FUNCTION-NAME [CALLS]\n");
    return 2;
  }
  const std::string name = argv[2];
  const long calls = argc > 3 ? std::stol(argv[3]) : 100000;
  fmhost::PluginSession session(argv[1]);
  session.getString(kFMXT_NameStr, 256);
  if (session.init(1) != kCurrentExtnVersion) {
    std::fprintf(stderr, "init failed\n");
    return 1;
  }
  auto function = fmhost::HostState::instance().findFunction(name);
  if (!function) {
    std::fprintf(stderr, "no function %s\n", name.c_str());
    return 1;
  }
  fmhost::ExprEnv env;
  env.bound = true;
  fmhost::DataVector arguments;
  std::vector<double> direct, evaluated;
  direct.reserve(static_cast<size_t>(calls));
  evaluated.reserve(static_cast<size_t>(calls));
  for (long i = 0; i < calls; ++i) {
    fmhost::Data result;
    auto start = Clock::now();
    function->callback(function->functionId, fmhost::handle(&env), fmhost::handle(&arguments), fmhost::handle(&result));
    direct.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  for (long i = 0; i < calls; ++i) {
    auto start = Clock::now();
    fmhost::Evaluation result = session.evaluate(name);
    evaluated.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  report("function callback", direct);
  report("calculation through the stand-in", evaluated);
  session.shutdown();
  return 0;
}
