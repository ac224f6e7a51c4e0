// A user's request to stop the calculation that runs now (the console's
// Ctrl-C). The evaluator stops at its next step: a function call still in a
// plug-in runs to its end, as FileMaker gives plug-ins no way to be told.
#pragma once

namespace fmhost {

// Safe to call from a signal handler.
void requestCancel();
void clearCancel();
bool cancelRequested();

} // namespace fmhost
