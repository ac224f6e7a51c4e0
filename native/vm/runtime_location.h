// Finds the installed Java runtime through the registry, extends PATH for its
// library's dependencies and loads the runtime library.
#pragma once

#include <string>

namespace vm {

// On failure the VM error text holds the runtime text with the error number.
void locateJavaRuntime();

// Major version of the runtime at `javaHome` from its release file: 8 for
// 1.8, 17 for 17.0.2; 0 when it cannot be told.
int readRuntimeMajorVersion(const std::string &javaHome, const std::string &currentVersion);

} // namespace vm
