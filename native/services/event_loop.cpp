#include "event_loop.h"

#include "gui.h"
#include "log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace services {
namespace {

// Written by FileMaker's thread (start) and the toolkit's thread (stop).
std::atomic<int> g_loopCounter{0};

// The threads now inside a loop, once for each loop they run, so a stop can
// wake them: a loop only looks at the counter after a message.
std::mutex g_loopingMutex;
std::vector<uint32_t> g_loopingThreads;

void noteMessage(uint32_t messageId) {
  if (messageId == platform::gui::kDestroyMessage) {
    host::log("Received WM_DESTROY message\n");
  }
}

class LoopingThread {
public:
  LoopingThread() : id_(platform::gui::currentThreadId()) {
    std::lock_guard<std::mutex> lock(g_loopingMutex);
    g_loopingThreads.push_back(id_);
  }
  ~LoopingThread() {
    std::lock_guard<std::mutex> lock(g_loopingMutex);
    auto found = std::find(g_loopingThreads.begin(), g_loopingThreads.end(), id_);
    if (found != g_loopingThreads.end()) {
      g_loopingThreads.erase(found);
    }
  }
  LoopingThread(const LoopingThread &) = delete;
  LoopingThread &operator=(const LoopingThread &) = delete;

private:
  uint32_t id_;
};

void lowerCounter() { g_loopCounter.fetch_sub(1); }

} // namespace

bool pumpOneEvent() {
  platform::gui::PumpResult result = platform::gui::pumpMessage(&noteMessage);
  if (result.status == 0) {
    host::log("Get a zero value from GetMessage; exiting loop\n");
    return false;
  }
  if (result.status == -1) {
    host::log("bRet is negative 1, an error or type %d occurred!\n", static_cast<int>(result.lastError));
    return false;
  }
  return true;
}

void runEventLoop() {
  const int count = g_loopCounter.fetch_add(1) + 1;
  LoopingThread looping;
  if (count == 0) {
    // The task stopped the loop before it started (its stop found no loop to
    // wake): the one step the loop runs must not wait for a message that
    // may never come.
    platform::gui::postWakeMessage(platform::gui::currentThreadId());
  }
  bool stepped = true;
  while ((stepped = pumpOneEvent()) && g_loopCounter.load() != 0) {
  }
  if (!stepped) {
    // Ended by the quit message or a failure, not by a stop: the loop takes
    // its own count back. The hosted side enters a new loop for the same
    // task, and that task's one stop must bring the counter to 0 again, or
    // the new loop would never return.
    lowerCounter();
  }
}

void stopEventLoop() {
  lowerCounter();
  std::vector<uint32_t> threads;
  {
    std::lock_guard<std::mutex> lock(g_loopingMutex);
    threads = g_loopingThreads;
  }
  std::sort(threads.begin(), threads.end());
  threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
  for (uint32_t thread : threads) {
    platform::gui::postWakeMessage(thread);
  }
}

int eventLoopCounter() { return g_loopCounter.load(); }

} // namespace services
