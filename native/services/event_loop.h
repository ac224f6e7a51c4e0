// The event loop GUI tasks run on FileMaker's thread while the hosted side
// works on its toolkit's thread. The loop counter is shared by every loop of
// the process: each start raises it, each stop lowers it, and a loop goes on
// only while it is not 0.
#pragma once

#include <cstdint>

namespace services {

// One step: waits for a message of the calling thread and dispatches it.
// False when the loop must end (the quit message or a failure, both logged).
bool pumpOneEvent();
// Raises the counter and pumps until a step fails or, after a step, the
// counter is 0. A loop ended by a failed step lowers the counter again.
void runEventLoop();
// Lowers the counter and wakes every running loop so it looks at it again.
// A stop that comes before its loop starts leaves the counter below 0, and
// that loop returns after one step.
void stopEventLoop();
// The counter now (for tests and diagnostics).
int eventLoopCounter();

} // namespace services
