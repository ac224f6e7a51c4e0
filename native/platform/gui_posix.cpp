// The window-system seam on posix: the host application's window system when
// it offers one, otherwise one of our own that has no windows (a FileMaker
// Server shows none), so loops and the clipboard still work.
#include "gui.h"
#include "posix_window_system.h"
#include "window_system.h"

#include <dlfcn.h>
#include <new>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace posix {

WindowSystem &windowSystem() {
  static WindowSystem *const system = [] {
    using Entry = WindowSystem *(*)();
    if (auto entry = reinterpret_cast<Entry>(::dlsym(RTLD_DEFAULT, kWindowSystemEntry))) {
      if (WindowSystem *host = entry()) {
        return host;
      }
    }
    static InProcessWindowSystem own;
    return static_cast<WindowSystem *>(&own);
  }();
  return *system;
}

} // namespace posix

namespace gui {

using posix::windowSystem;

PumpResult pumpMessage(void (*onMessage)(uint32_t messageId)) {
  return PumpResult{windowSystem().pumpMessage(currentThreadId(), onMessage), 0};
}

void postWakeMessage(uint32_t threadId) {
  windowSystem().postMessage(threadId, WindowSystem::kNullMessage, nullptr);
}

uint32_t currentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

void enableWindow(WindowRef window, bool enable) { windowSystem().enableWindow(window, enable); }

bool setForegroundWindow(WindowRef window) { return windowSystem().setForegroundWindow(window); }

std::u16string windowTitle(WindowRef window) {
  std::u16string title = windowSystem().windowTitle(window);
  // As read into a buffer of 256 units: the terminator takes the last one.
  size_t end = title.find(u'\0');
  if (end != std::u16string::npos) {
    title.resize(end);
  }
  if (title.size() > 255) {
    title.resize(255);
  }
  return title;
}

uint32_t windowThreadId(WindowRef window) { return windowSystem().windowThreadId(window); }

bool isChildWindow(WindowRef window) { return windowSystem().isChildWindow(window); }

WindowRef parentWindow(WindowRef window) { return windowSystem().parentWindow(window); }

bool setWindowParent(WindowRef child, WindowRef parent, uint32_t &errorCode) {
  if (windowSystem().setWindowParent(child, parent)) {
    errorCode = 0;
    return true;
  }
  errorCode = 1400; // the system's "invalid window handle"
  return false;
}

uint32_t registerClipboardFormat(const std::string &name) {
  return windowSystem().registerClipboardFormat(name);
}

std::vector<uint32_t> clipboardFormats() { return windowSystem().clipboardFormats(); }

std::optional<std::vector<uint8_t>> clipboardData(uint32_t format) {
  return windowSystem().clipboardData(format);
}

ClipboardWrite setClipboardData(uint32_t format, const uint8_t *bytes, size_t size, bool emptyFirst) {
  try {
    windowSystem().setClipboardData(format, std::vector<uint8_t>(bytes, bytes + size), emptyFirst);
  } catch (const std::bad_alloc &) {
    return ClipboardWrite::kNoMemory;
  }
  return ClipboardWrite::kDone;
}

} // namespace gui
} // namespace platform
