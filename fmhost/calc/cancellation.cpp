#include "calc/cancellation.h"

#include <atomic>

namespace fmhost {
namespace {

// Lock-free, so a signal handler may set it.
std::atomic<bool> g_cancel{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void requestCancel() { g_cancel.store(true, std::memory_order_relaxed); }
void clearCancel() { g_cancel.store(false, std::memory_order_relaxed); }
bool cancelRequested() { return g_cancel.load(std::memory_order_relaxed); }

} // namespace fmhost
