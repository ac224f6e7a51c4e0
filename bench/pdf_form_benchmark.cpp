// Fills and flattens a 100-field form through the whole path (stand-in, native
// host, VM, bridge, PdfModel, library) and, in the same run, with the library's
// own calls in a JVM of its own (bench/PdfFormBenchmark.java direct).
//   pdf_form_benchmark PLUGIN FORM CLASSPATH [ROUNDS]
// Make the form with bench/PdfFormBenchmark.java make (see README).
#include "app/host_state.h"
#include "bench_support.h"
#include "driver/plugin_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {


std::string output(const std::string &command) {
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  std::array<char, 4096> buffer{};
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) text += buffer.data();
  return text;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: pdf_form_benchmark PLUGIN FORM CLASSPATH [ROUNDS]\n");
    return 2;
  }
  const std::string form = argv[2], classpath = argv[3];
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 20;
  fmhost::PluginSession session(argv[1]);
  if (!bench::started(session)) {
    return 1;
  }
  std::vector<std::string> calls = {"QuilletDocLoad(\"" + form + "\")"};
  for (int i = 0; i < 100; ++i) {
    calls.push_back("QuilletDocWriteValue(\"field" + std::to_string(i) + "\"; \"value " + std::to_string(i) + "\")");
  }
  calls.push_back("QuilletDocSaveContainer(\"filled.pdf\"; \"flatten=true\")");
  // Whole round, and its parts: the load, the writes, the save. The first round is the cold one:
  // the VM has compiled nothing of this path yet.
  std::vector<double> plugin, load, writes, save;
  double cold = 0;
  for (int round = 0; round < rounds + 5; ++round) {
    std::vector<double> took;
    for (const auto &call : calls) {
      auto start = Clock::now();
      fmhost::Evaluation result = session.evaluate(call);
      took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (result.error != 0 || result.value.asText().toUtf8() == "ERROR") {
        std::fprintf(stderr, "%s failed: %s\n", call.c_str(), session.evaluate("QuilletLastError").value.asText().toUtf8().c_str());
        return 1;
      }
    }
    double written = 0;
    for (size_t i = 1; i + 1 < took.size(); ++i) written += took[i];
    if (round == 0) {
      cold = took.front() + written + took.back();
    }
    if (round >= 5) { // the first rounds warm up the VM's compiler
      load.push_back(took.front());
      writes.push_back(written);
      save.push_back(took.back());
      plugin.push_back(took.front() + written + took.back());
    }
  }
  session.shutdown();
  std::printf("plug-in load, 100 writes, flattened save to a container: cold %.2f ms; warm rounds %d, median %.2f ms"
              " (load %.2f, writes %.2f, save %.2f)\n",
              cold, rounds, bench::median(plugin), bench::median(load), bench::median(writes), bench::median(save));
  std::fputs(output("java -cp '" + classpath + "' bench/PdfFormBenchmark.java direct '" + form + "' " +
                    std::to_string(rounds))
                 .c_str(),
             stdout);
  return 0;
}
