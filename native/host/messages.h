// Handlers of FileMaker's plug-in messages.
#pragma once

#include "fm_plugin.h"

namespace host {

void handleInit(FMCallBlock &block);
void handleIdle(FMCallBlock &block);
void handlePreferences(FMCallBlock &block);
void handleShutdown(FMCallBlock &block);
void handleGetString(FMCallBlock &block);

// Applies an application type code: name, headless flag and debugger port.
void applyApplicationType(int16_t code);

} // namespace host
