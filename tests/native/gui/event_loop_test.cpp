// The event loop FileMaker's thread runs for GUI tasks, over the stand-in's
// message queues: the thread here plays FileMaker's, the test's main thread
// the toolkit's.
#include "event_loop.h"
#include "gui.h"
#include "window_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

extern "C" platform::WindowSystem *fmhost_window_system();

namespace {

// Runs `body` on a thread of its own and hands back that thread's id once known.
struct LoopThread {
  std::promise<uint32_t> id;
  std::thread thread;
  template <typename Body> explicit LoopThread(Body body) {
    thread = std::thread([this, body] {
      id.set_value(platform::gui::currentThreadId());
      body();
    });
  }
  ~LoopThread() {
    if (thread.joinable()) {
      thread.join();
    }
  }
};

// Posts work to `thread` and waits until a running loop there has dispatched it.
void dispatchedOn(uint32_t thread) {
  std::promise<void> ran;
  fmhost_window_system()->postMessage(thread, 0x8001, [&] { ran.set_value(); });
  ran.get_future().wait();
}

TEST(EventLoop, NestedLoopsNeedAStopEachAndThenBothReturn) {
  std::atomic<bool> innerReturned{false};
  std::atomic<bool> outerReturned{false};
  std::promise<void> innerStarted;
  uint32_t fileMakerThread = 0;
  {
    LoopThread loop([&] {
      // The inner loop starts from a message the outer loop dispatches, as a
      // re-entrant GUI call does.
      uint32_t self = platform::gui::currentThreadId();
      fmhost_window_system()->postMessage(self, 0x8001, [&, self] {
        // Dispatched by the inner loop, so both loops are running by then.
        fmhost_window_system()->postMessage(self, 0x8001, [&] { innerStarted.set_value(); });
        services::runEventLoop();
        innerReturned = true;
      });
      services::runEventLoop();
      outerReturned = true;
    });
    fileMakerThread = loop.id.get_future().get();
    innerStarted.get_future().wait();
    EXPECT_EQ(2, services::eventLoopCounter());

    services::stopEventLoop();
    // Still pumping after one stop: the loop dispatches new work.
    dispatchedOn(fileMakerThread);
    EXPECT_FALSE(innerReturned);
    EXPECT_FALSE(outerReturned);

    services::stopEventLoop();
  }
  EXPECT_TRUE(innerReturned);
  EXPECT_TRUE(outerReturned);
  EXPECT_EQ(0, services::eventLoopCounter());
}

TEST(EventLoop, ALoopEndedByTheQuitMessageCanBeEnteredAgainAndStoppedOnce) {
  std::atomic<int> loopsEnded{0};
  LoopThread loop([&] {
    // As the hosted side does when its task has not finished: enter again.
    services::runEventLoop();
    loopsEnded++;
    services::runEventLoop();
    loopsEnded++;
  });
  uint32_t thread = loop.id.get_future().get();
  fmhost_window_system()->postMessage(thread, platform::WindowSystem::kQuitMessage, nullptr);
  while (loopsEnded == 0) {
    std::this_thread::yield();
  }
  dispatchedOn(thread); // the second loop is running
  EXPECT_EQ(1, services::eventLoopCounter());
  // The task's one stop ends the loop entered again.
  services::stopEventLoop();
  loop.thread.join();
  EXPECT_EQ(2, loopsEnded);
  EXPECT_EQ(0, services::eventLoopCounter());
}

TEST(EventLoop, AStopBeforeTheLoopStartsEndsItAfterOneStep) {
  // The task can finish on its thread before FileMaker's thread enters the loop.
  services::stopEventLoop();
  EXPECT_EQ(-1, services::eventLoopCounter());
  LoopThread loop([] { services::runEventLoop(); });
  loop.thread.join();
  EXPECT_EQ(0, services::eventLoopCounter());
}

} // namespace
