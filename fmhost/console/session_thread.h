// FileMaker's thread for the console's session: init, every calculation and
// shutdown run here, one at a time and in order, as on FileMaker's own
// thread. The console's thread stays free to notice Ctrl-C and to give the
// prompt back while a cancelled calculation still finishes its plug-in call.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace fmhost {

class SessionThread {
public:
  SessionThread();
  // Waits for every task handed in, then ends the thread.
  ~SessionThread();
  SessionThread(const SessionThread &) = delete;
  SessionThread &operator=(const SessionThread &) = delete;

  // Runs the task after those before it, and waits until it is done (true)
  // or until `stopWaiting`, asked every few milliseconds, answers true
  // (false: the task still runs, or runs later).
  bool run(std::function<void()> task, const std::function<bool()> &stopWaiting);
  // Runs the task and waits for it, whatever happens meanwhile.
  void runToEnd(std::function<void()> task);

private:
  void loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;
  bool ending_ = false;
  std::thread thread_;
};

} // namespace fmhost
