// What a Java runtime folder says about itself: its version and the machine
// it was built for, from its `release` file or its library's file header.
#pragma once

#include <string>

namespace vm {

// "1.8.0_201" -> 8, "17.0.2" -> 17, "1.6" -> 6, "zulu-21" -> 21; 0 when no number.
int majorFromVersionText(const std::string &text);

// Major version of the runtime at `javaHome` (ending in a separator) from its
// release file, else from `fallbackVersion`; 0 when it cannot be told.
int readRuntimeMajorVersion(const std::string &javaHome, const std::string &fallbackVersion);

// The machine a runtime was built for, in one spelling: "x86_64", "x86",
// "aarch64", another OS_ARCH text as written, or "" when it cannot be told.
// The release file's OS_ARCH decides; without it, the library's header.
std::string readRuntimeMachine(const std::string &javaHome, const std::string &libraryPath);

// The machine this plug-in was built for, in the same spelling.
std::string ownMachine();

} // namespace vm
