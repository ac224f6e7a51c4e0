// Ctrl-C in the console: it cancels the running calculation instead of
// ending the process, so the session can always be shut down cleanly.
#pragma once

namespace fmhost {

// From now on SIGINT asks the running calculation to stop and is counted.
void catchInterrupts();
// Ctrl-C presses since the console started; a reader keeps the count it saw.
int interruptsSoFar();

} // namespace fmhost
