// Times QuilletDifferencesBetween through the whole path (stand-in, native
// host, VM, bridge, comparison, styled result) on two text files, beside the
// system's diff program in minimal mode on the same files.
//   diff_benchmark PLUGIN OLD NEW [CALLS]
// Make the files with bench/DiffRoutineBenchmark.java (see README).
#include "app/host_state.h"
#include "bench_support.h"
#include "driver/plugin_session.h"
#include "objects/expression_env.h"
#include "objects/handles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// FileMaker separates paragraphs with carriage returns.
fmhost::Data textValue(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  std::replace(text.begin(), text.end(), '\n', '\r');
  fmhost::Data value;
  value.setText(fmhost::Text::fromUtf8(text));
  return value;
}


} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: diff_benchmark PLUGIN OLD NEW [CALLS]\n");
    return 2;
  }
  const std::string oldPath = argv[2], newPath = argv[3];
  const int calls = argc > 4 ? std::atoi(argv[4]) : 20;
  fmhost::PluginSession session(argv[1]);
  if (!bench::started(session)) {
    return 1;
  }
  fmhost::Data before = textValue(oldPath), after = textValue(newPath);
  size_t resultLength = 0, styleRuns = 0;
  // The first calls warm up the VM's compiler.
  const std::vector<double> plugin =
      bench::timedCalls("QuilletDifferencesBetween", {&before, &after}, 5, calls, [&](const fmhost::Data &result) {
        resultLength = result.asText().size();
        styleRuns = result.asText().runs().size();
        return true;
      });
  session.shutdown();

  std::vector<double> program;
  const std::string command = "/usr/bin/diff --minimal '" + oldPath + "' '" + newPath + "' > /dev/null";
  for (int i = 0; i < calls; ++i) {
    auto start = Clock::now();
    int status = std::system(command.c_str());
    program.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (status == -1) {
      std::fprintf(stderr, "could not run diff\n");
      return 1;
    }
  }
  std::printf("QuilletDifferencesBetween: calls %d, median %.2f ms (result %zu characters, %zu style runs)\n", calls,
              bench::median(plugin), resultLength, styleRuns);
  std::printf("diff --minimal (process included): runs %d, median %.2f ms\n", calls, bench::median(program));
  return 0;
}
