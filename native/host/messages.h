// Handlers of FileMaker's plug-in messages.
#pragma once

#include "fm_plugin.h"

namespace host {

void handleInit(FMCallBlock &block);
void handleIdle(FMCallBlock &block);
void handlePreferences(FMCallBlock &block);
void handleShutdown(FMCallBlock &block);
// A server session (param2) or one file (param3) of it was closed.
void handleSessionShutdown(FMCallBlock &block);
void handleFileShutdown(FMCallBlock &block);
void handleGetString(FMCallBlock &block);

// Applies an application type code: name, headless flag and debugger port.
void applyApplicationType(int16_t code);

} // namespace host
