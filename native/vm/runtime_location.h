// Finds the installed Java runtime to use, extends PATH for its library's
// dependencies and loads the runtime library.
#pragma once

#include "runtime_candidates.h"
#include "runtime_version.h"

#include <string>

namespace vm {

// On failure the VM error text holds the runtime text with the error number.
void locateJavaRuntime();
void locateJavaRuntime(const RuntimeSearchPlaces &places);

} // namespace vm
