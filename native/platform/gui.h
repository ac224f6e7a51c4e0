// The window-system seam of the native host: FileMaker's windows, the message
// loop of the calling thread and the clipboard. gui_posix.cpp and
// gui_win32.cpp implement it; the natives above it keep the loop counter, the
// log lines and the marshalling to Java, identical on both platforms.
//
// A window reference is the window's handle widened to intptr_t; 0 is none.
// The foreground window itself is platform::foregroundWindow() (platform.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {

using WindowRef = intptr_t;

// ---- message loop of the calling thread ----

// What one wait for a message gave: `status` is GetMessage's answer (above 0:
// a message was dispatched; 0: the quit message; -1: failure, `lastError` then
// says why).
struct PumpResult {
  int status = 0;
  uint32_t lastError = 0;
};
// Message id of WM_DESTROY, which the loop logs when it sees one.
constexpr uint32_t kDestroyMessage = 2;

// Waits for the next message of the calling thread, from any window and with
// no filter. When one arrives, calls `onMessage` (when not null) with its id,
// then translates and dispatches it.
PumpResult pumpMessage(void (*onMessage)(uint32_t messageId));

// Posts a message that does nothing to the queue of thread `threadId`, so a
// loop waiting there wakes up and looks at its stop condition again.
void postWakeMessage(uint32_t threadId);

// The calling thread's id (GetCurrentThreadId).
uint32_t currentThreadId();

// ---- windows (handles are not checked, as the window system's own calls) ----

void enableWindow(WindowRef window, bool enable);
// True when the window came to the front.
bool setForegroundWindow(WindowRef window);
// The window's text: at most 255 UTF-16 units, ending at the first U+0000;
// empty when it has none or `window` is not a window.
std::u16string windowTitle(WindowRef window);
// Id of the thread that created the window; 0 when it is not a window.
uint32_t windowThreadId(WindowRef window);
// Whether the window's style has the child bit (WS_CHILD, 0x40000000).
bool isChildWindow(WindowRef window);
// The window's parent (GetParent), or 0.
WindowRef parentWindow(WindowRef window);
// Makes `parent` the parent of `child`; on failure answers false with the
// system's error code in `errorCode`.
bool setWindowParent(WindowRef child, WindowRef parent, uint32_t &errorCode);

// ---- clipboard ----

// The id of the clipboard format registered under `name` (registering it on
// first use); 0 when the name cannot be registered.
uint32_t registerClipboardFormat(const std::string &name);
// The ids of the formats on the clipboard, in the clipboard's order.
std::vector<uint32_t> clipboardFormats();
// The bytes of the memory block held under `format`, its full size included
// (it can be larger than what its writer put in); nothing when the format is
// not on the clipboard or the clipboard cannot be opened.
std::optional<std::vector<uint8_t>> clipboardData(uint32_t format);
// What putting data on the clipboard gave.
enum class ClipboardWrite { kDone, kNoMemory, kNotOpened };
// Puts `size` bytes under `format` in a new movable block; with `emptyFirst`
// the clipboard is emptied before, otherwise the other formats stay.
ClipboardWrite setClipboardData(uint32_t format, const uint8_t *bytes, size_t size, bool emptyFirst);

} // namespace platform::gui
