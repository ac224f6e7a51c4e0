// The window system of a posix host: windows, per-thread message queues and
// the clipboard, all inside the process. A host application that has windows
// (the FileMaker stand-in) owns one and hands it to plug-ins through the
// exported entry kWindowSystemEntry; without one, the plug-in keeps its own,
// which has no windows. Calls go through the virtual table, so each library
// runs the code of the object's owner.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The exported function a host application provides: WindowSystem *entry().
constexpr const char *kWindowSystemEntry = "fmhost_window_system";

class WindowSystem {
public:
  using WindowRef = intptr_t;
  // Work posted to a thread runs when that thread's loop dispatches it.
  using Work = std::function<void()>;
  static constexpr uint32_t kNullMessage = 0;
  static constexpr uint32_t kQuitMessage = 0x12;

  virtual ~WindowSystem() = default;

  // ---- message queues ----
  // Waits for the next message of thread `threadId`; the quit message
  // answers 0 without running anything, any other message answers 1 after
  // `onMessage` (when not null) saw its id and its work ran.
  virtual int pumpMessage(uint32_t threadId, void (*onMessage)(uint32_t)) = 0;
  virtual void postMessage(uint32_t threadId, uint32_t messageId, Work work) = 0;

  // ---- windows ----
  virtual WindowRef createWindow(const std::u16string &title, uint32_t threadId, bool child) = 0;
  virtual void setWindowTitle(WindowRef window, const std::u16string &title) = 0;
  virtual bool isWindow(WindowRef window) = 0;
  virtual WindowRef foregroundWindow() = 0;
  virtual bool setForegroundWindow(WindowRef window) = 0;
  virtual void enableWindow(WindowRef window, bool enable) = 0;
  virtual bool isWindowEnabled(WindowRef window) = 0;
  virtual std::u16string windowTitle(WindowRef window) = 0;
  virtual uint32_t windowThreadId(WindowRef window) = 0;
  virtual bool isChildWindow(WindowRef window) = 0;
  virtual WindowRef parentWindow(WindowRef window) = 0;
  virtual bool setWindowParent(WindowRef child, WindowRef parent) = 0;

  // ---- clipboard ----
  virtual uint32_t registerClipboardFormat(const std::string &name) = 0;
  virtual std::vector<uint32_t> clipboardFormats() = 0;
  virtual std::optional<std::vector<uint8_t>> clipboardData(uint32_t format) = 0;
  virtual void setClipboardData(uint32_t format, std::vector<uint8_t> bytes, bool emptyFirst) = 0;
};

// The window system kept in one process's memory.
class InProcessWindowSystem final : public WindowSystem {
public:
  // Clipboard blocks come in multiples of this many bytes, as the blocks of a
  // global heap do, so a reader sees the block's size, not the writer's.
  static constexpr size_t kBlockGranularity = 8;
  // Registered formats are numbered from here on, as on Windows.
  static constexpr uint32_t kFirstRegisteredFormat = 0xC000;

  int pumpMessage(uint32_t threadId, void (*onMessage)(uint32_t)) override;
  void postMessage(uint32_t threadId, uint32_t messageId, Work work) override;

  WindowRef createWindow(const std::u16string &title, uint32_t threadId, bool child) override;
  void setWindowTitle(WindowRef window, const std::u16string &title) override;
  bool isWindow(WindowRef window) override;
  WindowRef foregroundWindow() override;
  bool setForegroundWindow(WindowRef window) override;
  void enableWindow(WindowRef window, bool enable) override;
  bool isWindowEnabled(WindowRef window) override;
  std::u16string windowTitle(WindowRef window) override;
  uint32_t windowThreadId(WindowRef window) override;
  bool isChildWindow(WindowRef window) override;
  WindowRef parentWindow(WindowRef window) override;
  bool setWindowParent(WindowRef child, WindowRef parent) override;

  uint32_t registerClipboardFormat(const std::string &name) override;
  std::vector<uint32_t> clipboardFormats() override;
  std::optional<std::vector<uint8_t>> clipboardData(uint32_t format) override;
  void setClipboardData(uint32_t format, std::vector<uint8_t> bytes, bool emptyFirst) override;

private:
  struct Message {
    uint32_t id;
    Work work;
  };
  struct Window {
    std::u16string title;
    uint32_t threadId = 0;
    bool child = false;
    bool enabled = true;
    WindowRef parent = 0;
  };

  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::map<uint32_t, std::deque<Message>> queues_;

  // One field of a window under the lock, or `absent` for a window that does not exist.
  template <typename Value> Value readWindow(WindowRef window, Value Window::*field, Value absent) {
    std::lock_guard<std::mutex> lock(windowMutex_);
    auto found = windows_.find(window);
    return found == windows_.end() ? absent : found->second.*field;
  }

  std::mutex windowMutex_;
  std::map<WindowRef, Window> windows_;
  WindowRef nextWindow_ = 0x10010;
  WindowRef foreground_ = 0;

  std::mutex clipboardMutex_;
  std::map<std::string, uint32_t> formatNames_; // by name in lower case
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> clipboard_;
};

} // namespace platform
