/*
 * Keeps two process-wide lists behind one mutex: failures planned for named calls, and the record
 * violations seen so far. failCall queues a plan, and takeCallFault counts down the skip of the
 * first plan that matches and consumes that plan once the skip reaches zero. acceptRecord checks
 * each call's error record and writes a bad one both to stderr and to the list that
 * recordViolations returns.
 */
#include "objects/call_faults.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace fmhost {

namespace {

struct PlannedFault {
  std::string call;
  uint32_t skip;
};

struct Faults {
  std::mutex mutex;
  std::vector<PlannedFault> planned;
  std::vector<std::string> violations;
  std::atomic<bool> anyPlanned{false}; // keeps the usual call free of the lock
};

Faults &faults() {
  static Faults instance;
  return instance;
}

void recordViolation(std::string line) {
  std::fprintf(stderr, "fmhost: %s\n", line.c_str());
  std::lock_guard lock(faults().mutex);
  faults().violations.push_back(std::move(line));
}

} // namespace

void failCall(std::string_view call, uint32_t skip) {
  std::lock_guard lock(faults().mutex);
  faults().planned.push_back({std::string(call), skip});
  faults().anyPlanned = true;
}

void clearCallFaults() {
  std::lock_guard lock(faults().mutex);
  faults().planned.clear();
  faults().anyPlanned = false;
}

bool takeCallFault(const char *call) {
  if (!faults().anyPlanned) return false;
  std::lock_guard lock(faults().mutex);
  auto &planned = faults().planned;
  for (auto it = planned.begin(); it != planned.end(); ++it) {
    // Plans for one call are served in the order they were queued: failCall(X, 1) followed by
    // failCall(X, 0) makes the second and third calls of X fail.
    if (it->call != call) continue;
    if (it->skip > 0) {
      --it->skip;
      return false;
    }
    planned.erase(it);
    faults().anyPlanned = !planned.empty();
    return true;
  }
  return false;
}

std::vector<std::string> recordViolations() {
  std::lock_guard lock(faults().mutex);
  return faults().violations;
}

void clearRecordViolations() {
  std::lock_guard lock(faults().mutex);
  faults().violations.clear();
}

bool acceptRecord(const char *call, FMCallError *record) {
  if (record == nullptr) {
    recordViolation(std::string(call) + ": no error record");
    return false;
  }
  if (record->version != kFMCallErrorVersion) {
    recordViolation(std::string(call) + ": error record of version " +
                    std::to_string(record->version));
    record->code = kFMCallFailed;
    return false;
  }
  return true;
}

} // namespace fmhost
