// Times QuilletFileAsText of one file through the whole path: the stand-in
// builds the container, the plug-in reads the document and returns its text.
//   word_text_benchmark PLUGIN FILE [RUNS]
#include "app/host_state.h"
#include "bench_support.h"
#include "driver/plugin_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: word_text_benchmark PLUGIN FILE [RUNS]\n");
    return 2;
  }
  const std::string file = argv[2];
  const int runs = argc > 3 ? std::stoi(argv[3]) : 7;
  fmhost::PluginSession session(argv[1]);
  session.getString(kFMXT_NameStr, 256);
  if (!bench::started(session)) {
    return 1;
  }
  const std::string expression = "QuilletFileAsText(Container(\"" + file + "\"))";
  size_t characters = 0;
  std::vector<double> millis;
  // runs + 2 evaluations: with the default 7, nine calls, the last seven timed.
  for (int i = 0; i < runs + 2; ++i) {
    auto start = Clock::now();
    fmhost::Evaluation result = session.evaluate(expression);
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (result.error != 0) {
      std::fprintf(stderr, "error %d\n", static_cast<int>(result.error));
      return 1;
    }
    // The figure is the UTF-8 byte length of the last answer, not a count of characters.
    characters = result.value.asText().toUtf8().size();
    if (i >= 2) millis.push_back(took); // two warm-up runs
  }
  // After sorting, index size/2 is the median: with seven times it is the fourth smallest, and
  // with an even count the upper middle one.
  std::sort(millis.begin(), millis.end());
  std::printf("QuilletFileAsText through the plug-in: %zu bytes of text; runs %d, median %.1f ms, min %.1f ms,"
              " max %.1f ms\n",
              characters, runs, millis[millis.size() / 2], millis.front(), millis.back());
  session.shutdown();
  return 0;
}
