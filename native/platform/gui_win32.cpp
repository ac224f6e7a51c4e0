// The window-system seam on Windows: FileMaker's windows, the calling
// thread's message loop and the clipboard, through the real system calls.
#include "gui.h"
#include "win32_text.h"

#include <windows.h>

#include <cstring>

namespace platform::gui {

namespace {

HWND toWindow(WindowRef window) { return reinterpret_cast<HWND>(window); }

// The clipboard, open for no window for as long as this object lives.
class OpenClipboardScope {
public:
  OpenClipboardScope() : open_(::OpenClipboard(nullptr) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) ::CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope &) = delete;
  OpenClipboardScope &operator=(const OpenClipboardScope &) = delete;
  bool isOpen() const { return open_; }

private:
  bool open_;
};

} // namespace

// ---- message loop of the calling thread ----
PumpResult pumpMessage(void (*onMessage)(uint32_t messageId)) {
  MSG message{};
  BOOL status = ::GetMessageW(&message, nullptr, 0, 0);
  if (status == -1) {
    return PumpResult{-1, static_cast<uint32_t>(::GetLastError())};
  }
  if (status == 0) {
    return PumpResult{0, 0};
  }
  if (onMessage != nullptr) {
    onMessage(message.message);
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
  return PumpResult{1, 0};
}

void postWakeMessage(uint32_t threadId) {
  // WM_NULL does nothing when dispatched; it only ends the wait.
  ::PostThreadMessageW(threadId, WM_NULL, 0, 0);
}

uint32_t currentThreadId() { return static_cast<uint32_t>(::GetCurrentThreadId()); }

// ---- windows ----
void enableWindow(WindowRef window, bool enable) { ::EnableWindow(toWindow(window), enable ? TRUE : FALSE); }

bool setForegroundWindow(WindowRef window) { return ::SetForegroundWindow(toWindow(window)) != FALSE; }

std::u16string windowTitle(WindowRef window) {
  wchar_t buffer[256] = {};
  int units = ::GetWindowTextW(toWindow(window), buffer, 256);
  if (units <= 0) {
    return {};
  }
  std::u16string title;
  for (int i = 0; i < units && i < 255 && buffer[i] != L'\0'; ++i) {
    title.push_back(static_cast<char16_t>(buffer[i]));
  }
  return title;
}

uint32_t windowThreadId(WindowRef window) {
  return static_cast<uint32_t>(::GetWindowThreadProcessId(toWindow(window), nullptr));
}

bool isChildWindow(WindowRef window) {
  return (static_cast<uint32_t>(::GetWindowLongW(toWindow(window), GWL_STYLE)) & 0x40000000u) != 0;
}

WindowRef parentWindow(WindowRef window) { return reinterpret_cast<WindowRef>(::GetParent(toWindow(window))); }

bool setWindowParent(WindowRef child, WindowRef parent, uint32_t &errorCode) {
  ::SetLastError(ERROR_SUCCESS);
  // SetParent answers the previous parent, which is null both on failure and
  // for a window that had none: the error code tells them apart.
  if (::SetParent(toWindow(child), toWindow(parent)) == nullptr && ::GetLastError() != ERROR_SUCCESS) {
    errorCode = static_cast<uint32_t>(::GetLastError());
    return false;
  }
  errorCode = 0;
  return true;
}

// ---- clipboard ----
uint32_t registerClipboardFormat(const std::string &name) {
  return static_cast<uint32_t>(::RegisterClipboardFormatW(win32::wide(name).c_str()));
}

std::vector<uint32_t> clipboardFormats() {
  OpenClipboardScope clipboard;
  std::vector<uint32_t> formats;
  if (!clipboard.isOpen()) {
    return formats;
  }
  int count = ::CountClipboardFormats();
  formats.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  // The enumeration is bounded by the count taken first, as the list the
  // hosted side receives has that length.
  for (UINT format = ::EnumClipboardFormats(0); format != 0 && formats.size() < static_cast<size_t>(count);
       format = ::EnumClipboardFormats(format)) {
    formats.push_back(static_cast<uint32_t>(format));
  }
  return formats;
}

std::optional<std::vector<uint8_t>> clipboardData(uint32_t format) {
  OpenClipboardScope clipboard;
  if (!clipboard.isOpen()) {
    return std::nullopt;
  }
  HANDLE block = ::GetClipboardData(format);
  if (block == nullptr) {
    return std::nullopt;
  }
  SIZE_T size = ::GlobalSize(block);
  const void *bytes = ::GlobalLock(block);
  if (bytes == nullptr) {
    return std::nullopt;
  }
  std::vector<uint8_t> data(static_cast<const uint8_t *>(bytes), static_cast<const uint8_t *>(bytes) + size);
  ::GlobalUnlock(block);
  return data;
}

ClipboardWrite setClipboardData(uint32_t format, const uint8_t *bytes, size_t size, bool emptyFirst) {
  OpenClipboardScope clipboard;
  if (!clipboard.isOpen()) {
    return ClipboardWrite::kNotOpened;
  }
  if (emptyFirst) {
    ::EmptyClipboard();
  }
  // A block of no bytes cannot be locked nor put on the clipboard: empty data
  // goes as one zero byte, which every reader takes as empty.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size > 0 ? size : 1);
  if (block == nullptr) {
    return ClipboardWrite::kNoMemory;
  }
  void *target = ::GlobalLock(block);
  if (target == nullptr) {
    ::GlobalFree(block);
    return ClipboardWrite::kNoMemory;
  }
  if (size > 0) {
    std::memcpy(target, bytes, size);
  }
  ::GlobalUnlock(block);
  // Once handed over, the clipboard owns the block. When the clipboard
  // refuses it, it is ours to free, and the contents were not set.
  if (::SetClipboardData(format, block) == nullptr) {
    ::GlobalFree(block);
    return ClipboardWrite::kNoMemory;
  }
  return ClipboardWrite::kDone;
}

} // namespace platform::gui
