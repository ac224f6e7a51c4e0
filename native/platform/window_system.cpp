/*
 * Keeps a window system entirely in process memory, in three parts that each have their own mutex,
 * so queue waits never block window or clipboard calls. postMessage appends to a per-thread deque
 * and wakes all waiters; pumpMessage blocks until its own thread's deque has a message, takes them
 * first in first out and runs the work outside the lock. Windows live in a map keyed by refs that
 * only grow, and every field read goes through readWindow, which answers a fallback for unknown
 * refs. Clipboard entries are format and byte-block pairs in insertion order, each block padded to
 * kBlockGranularity.
 */
#include "window_system.h"

#include <algorithm>
#include <cctype>

namespace platform {

// ---- message queues ----

int InProcessWindowSystem::pumpMessage(uint32_t threadId, void (*onMessage)(uint32_t)) {
  Message message;
  {
    std::unique_lock<std::mutex> lock(queueMutex_);
    // notify_all wakes every waiting thread, so each one rechecks only its own queue; find is used
    // rather than operator[] so that waiting never creates an empty queue.
    queueChanged_.wait(lock, [&] {
      auto queue = queues_.find(threadId);
      return queue != queues_.end() && !queue->second.empty();
    });
    // operator[] finds the existing queue here, because the predicate just proved it non-empty.
    std::deque<Message> &queue = queues_[threadId];
    message = std::move(queue.front());
    queue.pop_front();
  }
  // The quit message is consumed without being shown to onMessage, and any work posted with it
  // never runs.
  if (message.id == kQuitMessage) {
    return 0;
  }
  if (onMessage != nullptr) {
    onMessage(message.id);
  }
  // The work runs outside the lock: it may post, or pump a nested loop.
  if (message.work) {
    message.work();
  }
  return 1;
}

void InProcessWindowSystem::postMessage(uint32_t threadId, uint32_t messageId, Work work) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Posting to a thread that has never pumped creates its queue, and the messages wait there
    // until that thread pumps.
    queues_[threadId].push_back(Message{messageId, std::move(work)});
  }
  // notify_all rather than notify_one: threads share one condition variable, so a single wake
  // could reach a thread whose queue is still empty and leave the right one asleep.
  queueChanged_.notify_all();
}

// ---- windows ----

InProcessWindowSystem::WindowRef InProcessWindowSystem::createWindow(const std::u16string &title,
                                                                    uint32_t threadId, bool child) {
  std::lock_guard<std::mutex> lock(windowMutex_);
  WindowRef window = nextWindow_;
  // Refs come from a counter that only grows by 0x10, so none is reused: the first window gets
  // 0x10010 and the second 0x10020.
  nextWindow_ += 0x10;
  windows_[window] = Window{title, threadId, child, true, 0};
  // Only the first top-level window becomes foreground on creation; later ones and child windows
  // leave it as it is.
  if (foreground_ == 0 && !child) {
    foreground_ = window;
  }
  return window;
}

void InProcessWindowSystem::setWindowTitle(WindowRef window, const std::u16string &title) {
  std::lock_guard<std::mutex> lock(windowMutex_);
  if (auto found = windows_.find(window); found != windows_.end()) {
    found->second.title = title;
  }
}

bool InProcessWindowSystem::isWindow(WindowRef window) {
  std::lock_guard<std::mutex> lock(windowMutex_);
  return windows_.count(window) != 0;
}

InProcessWindowSystem::WindowRef InProcessWindowSystem::foregroundWindow() {
  std::lock_guard<std::mutex> lock(windowMutex_);
  return foreground_;
}

bool InProcessWindowSystem::setForegroundWindow(WindowRef window) {
  std::lock_guard<std::mutex> lock(windowMutex_);
  // An unknown ref leaves the foreground unchanged; the child flag is not checked.
  if (windows_.count(window) == 0) {
    return false;
  }
  foreground_ = window;
  return true;
}

void InProcessWindowSystem::enableWindow(WindowRef window, bool enable) {
  std::lock_guard<std::mutex> lock(windowMutex_);
  if (auto found = windows_.find(window); found != windows_.end()) {
    found->second.enabled = enable;
  }
}

bool InProcessWindowSystem::isWindowEnabled(WindowRef window) {
  // A missing window reads as disabled.
  return readWindow(window, &Window::enabled, false);
}

std::u16string InProcessWindowSystem::windowTitle(WindowRef window) {
  return readWindow(window, &Window::title, std::u16string());
}

uint32_t InProcessWindowSystem::windowThreadId(WindowRef window) {
  return readWindow(window, &Window::threadId, uint32_t{0});
}

bool InProcessWindowSystem::isChildWindow(WindowRef window) {
  return readWindow(window, &Window::child, false);
}

InProcessWindowSystem::WindowRef InProcessWindowSystem::parentWindow(WindowRef window) {
  // 0 is answered both for a window without a parent and for an unknown ref.
  return readWindow(window, &Window::parent, WindowRef{0});
}

bool InProcessWindowSystem::setWindowParent(WindowRef child, WindowRef parent) {
  std::lock_guard<std::mutex> lock(windowMutex_);
  auto found = windows_.find(child);
  // A parent of 0 detaches the window; any other parent must exist and differ from the child.
  if (found == windows_.end() || (parent != 0 && windows_.count(parent) == 0) || parent == child) {
    return false;
  }
  found->second.parent = parent;
  return true;
}

// ---- clipboard ----

uint32_t InProcessWindowSystem::registerClipboardFormat(const std::string &name) {
  // An empty name registers nothing and answers 0.
  if (name.empty()) {
    return 0;
  }
  std::string key(name);
  // Names are lowered through unsigned char so that tolower never sees a negative value;
  // "Mac-XMSC" and "mac-xmsc" therefore share one number.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::lock_guard<std::mutex> lock(clipboardMutex_);
  auto [entry, added] =
      formatNames_.emplace(key, kFirstRegisteredFormat + static_cast<uint32_t>(formatNames_.size()));
  return entry->second;
}

std::vector<uint32_t> InProcessWindowSystem::clipboardFormats() {
  std::lock_guard<std::mutex> lock(clipboardMutex_);
  std::vector<uint32_t> formats;
  formats.reserve(clipboard_.size());
  // Formats come out in the order they were first set, because a replaced format keeps its slot.
  for (const auto &entry : clipboard_) {
    formats.push_back(entry.first);
  }
  return formats;
}

std::optional<std::vector<uint8_t>> InProcessWindowSystem::clipboardData(uint32_t format) {
  std::lock_guard<std::mutex> lock(clipboardMutex_);
  for (const auto &entry : clipboard_) {
    if (entry.first == format) {
      return entry.second;
    }
  }
  return std::nullopt;
}

void InProcessWindowSystem::setClipboardData(uint32_t format, std::vector<uint8_t> bytes, bool emptyFirst) {
  // The block is rounded up; its tail is zero here (a real heap makes no promise).
  size_t blockSize = (bytes.size() + kBlockGranularity - 1) / kBlockGranularity * kBlockGranularity;
  bytes.resize(blockSize, 0);
  std::lock_guard<std::mutex> lock(clipboardMutex_);
  if (emptyFirst) {
    // With emptyFirst, all formats are dropped, so only this one remains.
    clipboard_.clear();
  }
  for (auto &entry : clipboard_) {
    if (entry.first == format) {
      entry.second = std::move(bytes);
      return;
    }
  }
  clipboard_.emplace_back(format, std::move(bytes));
}

} // namespace platform
