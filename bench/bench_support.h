// What every benchmark of the plug-in does the same way: start it in the
// stand-in, and take the median of its timings.
#pragma once

#include "driver/plugin_session.h"

#include <algorithm>
#include <cstdio>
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

} // namespace bench
