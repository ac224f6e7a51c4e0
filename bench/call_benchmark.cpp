// Times single plug-in function calls through the whole path (the stand-in
// calls the plug-in's function callback, the host enters the VM, the bridge
// runs the function and writes the result back) against a C++ function
// registered in the stand-in that answers the same text. The two are timed
// interleaved, call by call, so that the machine's load weighs on both alike,
// and the ratio of the medians is printed. Both are warmed up first.
//   call_benchmark PLUGIN FUNCTION-NAME [CALLS]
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

using bench::percentile;

void report(const char *what, const std::vector<double> &micros) {
  std::printf("%-44s calls %zu, median %.2f us, p10 %.2f us, p90 %.2f us, p99 %.2f us\n", what, micros.size(),
              percentile(micros, 0.5), percentile(micros, 0.1), percentile(micros, 0.9), percentile(micros, 0.99));
}

std::u16string g_answer;

// What a plug-in written in C++ does for a function that answers a constant text.
FMError FM_CALLBACK nativeAnswer(int16_t, const FMExprEnv *, const FMDataVect *, FMData *result) {
  FMCallError error{kFMCallErrorVersion, kFMCallNoError};
  FMText *text = FM_Text_Constructor1(&error);
  FM_Text_AssignUnicode(text, reinterpret_cast<const FMUniChar *>(g_answer.c_str()), &error);
  FMError answer = FM_Data_SetAsText(result, text, nullptr, 1, &error);
  FM_Text_Delete(text, &error);
  return answer;
}

template <typename Call> double timed(Call call) {
  auto start = Clock::now();
  call();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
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
  if (!bench::started(session)) {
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
  {
    fmhost::Data sample;
    function->callback(function->functionId, fmhost::handle(&env), fmhost::handle(&arguments), fmhost::handle(&sample));
    const std::string text = sample.asText().toUtf8();
    g_answer.assign(text.begin(), text.end());
    std::printf("%s answers \"%s\"\n", name.c_str(), text.c_str());
  }
  fmhost::RegisteredFunction native;
  native.pluginId = fmhost::QuadChar::fromString("Bnch");
  native.functionId = 1;
  native.name = "BenchNativeAnswer";
  native.callback = &nativeAnswer;
  fmhost::HostState::instance().registerFunction(native);

  // The VM compiles the hot path only after many calls; time it compiled, as a
  // FileMaker that calls a function all day runs it.
  const long warmUp = std::max(calls / 5, 20000L);
  for (long i = 0; i < warmUp; ++i) {
    fmhost::Data warmResult;
    function->callback(function->functionId, fmhost::handle(&env), fmhost::handle(&arguments),
                       fmhost::handle(&warmResult));
    session.evaluate(name);
  }

  std::vector<double> pluginDirect, nativeDirect, pluginCalc, nativeCalc;
  for (auto *v : {&pluginDirect, &nativeDirect, &pluginCalc, &nativeCalc}) {
    v->reserve(static_cast<size_t>(calls));
  }
  for (long i = 0; i < calls; ++i) {
    fmhost::Data pluginResult, nativeResult;
    pluginDirect.push_back(timed([&] {
      function->callback(function->functionId, fmhost::handle(&env), fmhost::handle(&arguments),
                         fmhost::handle(&pluginResult));
    }));
    nativeDirect.push_back(timed([&] {
      nativeAnswer(1, fmhost::handle(&env), fmhost::handle(&arguments), fmhost::handle(&nativeResult));
    }));
  }
  for (long i = 0; i < calls; ++i) {
    pluginCalc.push_back(timed([&] { session.evaluate(name); }));
    nativeCalc.push_back(timed([&] { session.evaluate("BenchNativeAnswer"); }));
  }
  report("plug-in function callback", pluginDirect);
  report("C++ function callback", nativeDirect);
  report("plug-in function in a calculation", pluginCalc);
  report("C++ function in a calculation", nativeCalc);
  std::printf("ratio plug-in / C++: callback %.1f, calculation %.1f\n",
              percentile(pluginDirect, 0.5) / percentile(nativeDirect, 0.5),
              percentile(pluginCalc, 0.5) / percentile(nativeCalc, 0.5));
  session.shutdown();
  return 0;
}
