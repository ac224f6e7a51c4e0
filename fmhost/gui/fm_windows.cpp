#include "gui/fm_windows.h"


#include <atomic>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace fmhost {
namespace {

// A message number of the application's own range.
constexpr uint32_t kApplicationMessage = 0x8001;

std::once_flag g_mainWindowOnce;
std::atomic<intptr_t> g_mainWindow{0};
std::atomic<uint32_t> g_fileMakerThread{0};

} // namespace

platform::InProcessWindowSystem &windowSystem() {
  static platform::InProcessWindowSystem system;
  return system;
}

uint32_t currentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

intptr_t mainWindow() {
  std::call_once(g_mainWindowOnce, [] {
    g_fileMakerThread = currentThreadId();
    g_mainWindow = windowSystem().createWindow(u"Invoices", g_fileMakerThread, false);
    windowSystem().setForegroundWindow(g_mainWindow);
  });
  return g_mainWindow;
}

uint32_t fileMakerThreadId() {
  mainWindow();
  return g_fileMakerThread;
}

void postToFileMakerThread(std::function<void()> work) {
  windowSystem().postMessage(fileMakerThreadId(), kApplicationMessage, std::move(work));
}

} // namespace fmhost

// The posix seam of a plug-in finds FileMaker's window system by this name.
extern "C" __attribute__((visibility("default"))) platform::WindowSystem *fmhost_window_system() {
  fmhost::mainWindow();
  return &fmhost::windowSystem();
}
