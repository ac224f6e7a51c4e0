// Times the pattern functions through the whole path (stand-in, native host,
// VM, bridge, matching, styled result): QuilletHighlight and a styled
// QuilletPatternReplaceAll over texts of 10,000, 40,000 and 160,000 matches,
// and an ordinary short QuilletPatternMatchAll call.
//   pattern_benchmark PLUGIN [CALLS [MATCHES...]]   (MATCHES 0: only the ordinary call)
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

namespace {

fmhost::Data textValue(const std::string &text) {
  fmhost::Data value;
  value.setText(fmhost::Text::fromUtf8(text));
  return value;
}


// Median milliseconds of `calls` calls after `warmUp` uncounted ones; the
// last result's style runs go to `runs`.
double timeCalls(const std::string &name, std::vector<const fmhost::Data *> arguments, int warmUp, int calls,
                 size_t *runs = nullptr) {
  return bench::median(bench::timedCalls(name, std::move(arguments), warmUp, calls, [&](const fmhost::Data &result) {
    if (runs) *runs = result.asText().runs().size();
    return result.asText().toUtf8() != "ERROR";
  }));
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pattern_benchmark PLUGIN [CALLS [MATCHES...]]\n");
    return 2;
  }
  const int calls = argc > 2 ? std::atoi(argv[2]) : 5;
  fmhost::PluginSession session(argv[1]);
  if (!bench::started(session)) {
    return 1;
  }
  fmhost::Data digit = textValue("\\d"), hash = textValue("#"), bold = textValue("styles=bold");
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 40000, 160000};
  for (int matches : sizes) {
    if (matches <= 0) continue;
    std::string content;
    for (int i = 0; i < matches; ++i) content += "line " + std::to_string(i % 10) + "\r";
    fmhost::Data text = textValue(content);
    size_t highlightRuns = 0, replaceRuns = 0;
    const double highlight = timeCalls("QuilletHighlight", {&text, &digit}, 1, calls, &highlightRuns);
    const double replace = timeCalls("QuilletPatternReplaceAll", {&text, &digit, &hash, &bold}, 1, calls, &replaceRuns);
    std::printf("%6d matches: QuilletHighlight median %8.1f ms (%zu runs), styled QuilletPatternReplaceAll median "
                "%8.1f ms (%zu runs)\n",
                matches, highlight, highlightRuns, replace, replaceRuns);
  }
  fmhost::Data shortText = textValue("a1b22c333"), digits = textValue("[0-9]+");
  const double ordinary = timeCalls("QuilletPatternMatchAll", {&shortText, &digits}, 2000, 5000);
  std::printf("ordinary call QuilletPatternMatchAll(\"a1b22c333\"; \"[0-9]+\"): median %.1f us\n", ordinary * 1000);
  session.shutdown();
  return 0;
}
