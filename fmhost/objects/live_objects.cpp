/*
 * Keeps one set of live addresses per object kind in a single process-wide registry, guarded by a
 * mutex so calls from any thread see a consistent state. trackObject records an address when an
 * object is handed out. untrackObject removes it and reports whether the caller may free it,
 * counting and logging every delete of an address that its kind's set does not hold.
 */
#include "objects/live_objects.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace fmhost {

namespace {

struct Registry {
  std::mutex mutex;
  std::array<std::unordered_set<const void *>, kObjectKindCount> live;
  size_t refused = 0;
};

Registry &registry() {
  static Registry instance;
  return instance;
}

} // namespace

const char *objectKindName(ObjectKind kind) {
  // Indexed by the enum value, so this order must match ObjectKind.
  static constexpr const char *kNames[] = {"text",     "style",  "colour",   "data", "fixpt",
                                           "datetime", "binary", "quadchar", "env",   "datavect"};
  return kNames[static_cast<size_t>(kind)];
}

size_t liveCount(ObjectKind kind) {
  std::lock_guard lock(registry().mutex);
  return registry().live[static_cast<size_t>(kind)].size();
}

size_t totalLiveCount() {
  std::lock_guard lock(registry().mutex);
  size_t total = 0;
  for (const auto &set : registry().live) total += set.size();
  return total;
}

size_t refusedDeleteCount() {
  std::lock_guard lock(registry().mutex);
  return registry().refused;
}

void trackObject(ObjectKind kind, const void *object) {
  std::lock_guard lock(registry().mutex);
  registry().live[static_cast<size_t>(kind)].insert(object);
}

bool untrackObject(ObjectKind kind, const void *object, const char *call) {
  // A null pointer is refused without being counted or logged.
  if (object == nullptr) return false;
  std::lock_guard lock(registry().mutex);
  if (registry().live[static_cast<size_t>(kind)].erase(object) == 1) return true;
  ++registry().refused;
  std::fprintf(stderr, "fmhost: %s of a %s object that is not live (%p); ignored\n", call,
               objectKindName(kind), object);
  return false;
}

} // namespace fmhost
