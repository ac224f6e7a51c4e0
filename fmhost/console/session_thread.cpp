/*
 * Runs handed-in tasks on one worker thread, in the order given, through a deque guarded by one
 * mutex. A single condition variable signals both new tasks and finished ones. The destructor
 * drains every queued task before joining.
 */
#include "console/session_thread.h"

#include <chrono>

namespace fmhost {

// thread_ is declared last, so the mutex, queue and flag exist before loop starts.
SessionThread::SessionThread() : thread_([this] { loop(); }) {}

SessionThread::~SessionThread() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SessionThread::loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
    // Once ending is set, queued tasks still run and the loop stops only when the queue is empty.
    if (tasks_.empty()) return; // ending, and nothing left to run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    // The lock is released while a task runs, so run can queue more tasks and waiters can see
    // finished flags.
    lock.unlock();
    task();
    lock.lock();
  }
}

bool SessionThread::run(std::function<void()> task, const std::function<bool()> &stopWaiting) {
  // Shared, so a task the console stopped waiting for can still say it ended.
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back([this, done, task = std::move(task)] {
      task();
      std::lock_guard lock(mutex_);
      *done = true;
      changed_.notify_all();
    });
  }
  changed_.notify_all();
  std::unique_lock lock(mutex_);
  while (!*done) {
    // The timeout lets stopWaiting be asked even when no task finishes.
    changed_.wait_for(lock, std::chrono::milliseconds(20));
    // On giving up, the shared flag stays alive inside the queued task, which can still set it
    // later.
    if (!*done && stopWaiting()) return false;
  }
  return true;
}

void SessionThread::runToEnd(std::function<void()> task) {
  run(std::move(task), [] { return false; });
}

} // namespace fmhost
