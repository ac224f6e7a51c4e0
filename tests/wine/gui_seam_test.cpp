// The window-system seam on Windows, against Wine's real windows, message
// queues and clipboard (no display: Wine's null graphics driver).
#include "gui.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

using namespace platform::gui;

namespace {

// Uses the predefined STATIC class, so no window class has to be registered. A window with a
// parent gets WS_CHILD so that it counts as a child; one without a parent is a top-level
// overlapped window, 100 by 100 at the origin.
HWND makeWindow(const wchar_t *title, HWND parent = nullptr) {
  DWORD style = parent != nullptr ? WS_CHILD : WS_OVERLAPPEDWINDOW;
  return CreateWindowExW(0, L"STATIC", title, style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
}

// The seam takes an opaque WindowRef, and the HWND is cast to it unchanged.
WindowRef ref(HWND window) { return reinterpret_cast<WindowRef>(window); }

// Copies up to the first zero byte; the terminating zero is not included.
std::vector<uint8_t> bytes(const char *text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

bool has(const std::vector<uint32_t> &formats, uint32_t format) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The title is 300 units long and starts with a non-ASCII character, to test both truncation and
// wide-character handling.
TEST(WindowSeam, WindowsAnswerTitleThreadChildAndParent) {
  std::wstring longTitle(300, L'T');
  longTitle[0] = L'\u00C9'; // beyond ASCII
  HWND top = makeWindow(longTitle.c_str());
  HWND other = makeWindow(L"other");
  ASSERT_NE(top, nullptr);
  HWND child = makeWindow(L"child", top);
  ASSERT_NE(child, nullptr);

  std::u16string title = windowTitle(ref(top));
  EXPECT_EQ(title.size(), 255u) << "a longer title is cut to 255 units";
  EXPECT_EQ(title[0], u'\u00C9');
  // An arbitrary handle value that is not a window must yield an empty title.
  EXPECT_EQ(windowTitle(ref(reinterpret_cast<HWND>(0x1234))), u"") << "not a window";

  EXPECT_EQ(windowThreadId(ref(top)), currentThreadId());
  EXPECT_EQ(currentThreadId(), GetCurrentThreadId());
  EXPECT_FALSE(isChildWindow(ref(top)));
  EXPECT_TRUE(isChildWindow(ref(child)));
  EXPECT_EQ(parentWindow(ref(child)), ref(top));

  // Starts at 99, so reading 0 afterwards shows that setWindowParent wrote the error.
  uint32_t error = 99;
  EXPECT_TRUE(setWindowParent(ref(child), ref(other), error));
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(parentWindow(ref(child)), ref(other));
  EXPECT_FALSE(setWindowParent(ref(reinterpret_cast<HWND>(0x1234)), ref(other), error));
  EXPECT_EQ(error, static_cast<uint32_t>(ERROR_INVALID_WINDOW_HANDLE));

  // Each change is checked through the Win32 IsWindowEnabled call directly, not through the seam.
  enableWindow(ref(top), false);
  EXPECT_FALSE(IsWindowEnabled(top));
  enableWindow(ref(top), true);
  EXPECT_TRUE(IsWindowEnabled(top));
  // The child now belongs to `other`, so destroying `other` also destroys the child window.
  DestroyWindow(other);
  DestroyWindow(top);
}

// The sentinel 0xFFFFFFFF differs from any message id that remember can record.
uint32_t g_seen = 0xFFFFFFFFu;
void remember(uint32_t id) { g_seen = id; }

// pumpMessage answers status 1 after dispatching a message to the callback, and status 0 when it
// takes a quit.
TEST(WindowSeam, PumpDispatchesPostedMessagesWakesAndEndsOnQuit) {
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 7, 0, 0);
  EXPECT_EQ(pumpMessage(remember).status, 1);
  EXPECT_EQ(g_seen, static_cast<uint32_t>(WM_APP + 7));

  // A wake message from another thread ends a wait on this one.
  uint32_t self = currentThreadId();
  MSG probe;
  // A thread gets its message queue on its first message call. Without this peek, a
  // PostThreadMessage from the waker could fail because no queue exists yet.
  PeekMessageW(&probe, nullptr, 0, 0, PM_NOREMOVE); // this thread has a queue now
  std::thread waker([self] {
    Sleep(50);
    // Posted after 50 ms, so pumpMessage is already waiting when the wake arrives.
    postWakeMessage(self);
  });
  EXPECT_EQ(pumpMessage(remember).status, 1);
  // The wake arrives as WM_NULL.
  EXPECT_EQ(g_seen, static_cast<uint32_t>(WM_NULL));
  waker.join();

  PostQuitMessage(0);
  // No callback is needed, because the quit ends the pump without dispatching anything.
  EXPECT_EQ(pumpMessage(nullptr).status, 0);
}

TEST(ClipboardSeam, WritesReadsListsAndEmptiesOnRequest) {
  // A format name registers once: asking again for the same name returns the same id.
  uint32_t scripts = registerClipboardFormat("Mac-XMSC");
  uint32_t layouts = registerClipboardFormat("Mac-XML2");
  ASSERT_NE(scripts, 0u);
  EXPECT_EQ(registerClipboardFormat("Mac-XMSC"), scripts) << "a name registers once";
  EXPECT_NE(layouts, scripts);

  std::vector<uint8_t> first = bytes("\x05\x00\x00\x00<fmxml/>");
  // The last argument empties the clipboard before writing. The second write passes false, so both
  // formats stay.
  ASSERT_EQ(setClipboardData(scripts, first.data(), first.size(), true), ClipboardWrite::kDone);
  std::vector<uint8_t> second = bytes("layout");
  ASSERT_EQ(setClipboardData(layouts, second.data(), second.size(), false), ClipboardWrite::kDone);

  std::vector<uint32_t> formats = clipboardFormats();
  EXPECT_TRUE(has(formats, scripts) && has(formats, layouts)) << "without emptying, both formats stay";
  auto read = clipboardData(scripts);
  ASSERT_TRUE(read.has_value());
  // A clipboard block may be larger than what was written, so only its first bytes are compared.
  ASSERT_GE(read->size(), first.size()) << "the block's full size, at least what was written";
  EXPECT_TRUE(std::equal(first.begin(), first.end(), read->begin()));

  // A zero-length write that empties the clipboard first. The format still appears, and its data
  // reads back as zero bytes.
  ASSERT_EQ(setClipboardData(layouts, second.data(), 0, true), ClipboardWrite::kDone);
  formats = clipboardFormats();
  EXPECT_FALSE(has(formats, scripts)) << "emptying first removes the other formats";
  EXPECT_TRUE(has(formats, layouts)) << "empty data is still handed over";
  auto empty = clipboardData(layouts);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(std::all_of(empty->begin(), empty->end(), [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(clipboardData(scripts).has_value()) << "a format not on the clipboard";
}

} // namespace
