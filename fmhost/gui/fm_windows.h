// FileMaker's windows, message queues and clipboard in the stand-in. The
// plug-in reaches the same window system through the exported entry the
// posix seam looks for, so tests see what the plug-in did: which window is in
// front, whether it is enabled, what the clipboard holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "window_system.h"

namespace fmhost {

platform::InProcessWindowSystem &windowSystem();

// Calling thread's id as the window system numbers threads.
uint32_t currentThreadId();

// FileMaker's document window, created on first use for the calling thread
// (FileMaker's thread) with the title "Invoices" and brought to the front.
intptr_t mainWindow();
uint32_t fileMakerThreadId();

// Work for FileMaker's thread: it runs when that thread next dispatches a
// message, as FileMaker handles a click while a plug-in's loop pumps.
void postToFileMakerThread(std::function<void()> work);

} // namespace fmhost
