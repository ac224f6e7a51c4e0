// Times a one-argument function (QuilletFileAsText, QuilletFileAsKeywords) on a
// file path through the whole path (stand-in, native host, VM, bridge, the
// document kinds, the result text), then runs a peer command in the same run
// (POI's own extractor on the same file, see README) and prints both.
//   extraction_benchmark PLUGIN FUNCTION FILE [CALLS [PEER COMMAND...]]
#include "app/host_state.h"
#include "bench_support.h"
#include "driver/plugin_session.h"
#include "objects/expression_env.h"
#include "objects/handles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: extraction_benchmark PLUGIN FUNCTION FILE [CALLS [PEER COMMAND...]]\n");
    return 2;
  }
  const std::string functionName = argv[2], path = argv[3];
  const int calls = argc > 4 ? std::atoi(argv[4]) : 5;
  fmhost::PluginSession session(argv[1]);
  if (!bench::started(session)) {
    return 1;
  }
  fmhost::Data argument;
  argument.setText(fmhost::Text::fromUtf8(path));
  size_t resultLength = 0;
  // The first calls warm up the VM's compiler.
  const std::vector<double> plugin =
      bench::timedCalls(functionName, {&argument}, 2, calls, [&](const fmhost::Data &result) {
        resultLength = result.asText().size();
        return true;
      });
  session.shutdown();
  std::printf("%s through the plug-in: calls %d, median %.1f ms (result %zu characters)\n", functionName.c_str(),
              calls, bench::median(plugin), resultLength);
  std::fflush(stdout);
  if (argc > 5) {
    std::string command;
    for (int i = 5; i < argc; ++i) {
      command += std::string(i == 5 ? "" : " ") + "'" + argv[i] + "'";
    }
    return std::system(command.c_str()) == 0 ? 0 : 1;
  }
  return 0;
}
