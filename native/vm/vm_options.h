// The option list a new VM is created with, decided by the marker files in the
// maker's machine-wide data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

struct MarkerFiles {
  bool debug = false;
  bool profile = false;
  bool headless = false;
  std::optional<std::string> memorySize; // first line of "memorysize", when readable
};

struct VmOption {
  std::string text;
  bool printHook = false; // the "vfprintf" option, whose extra information is the hook
};

// Reads the markers from the folder (ending in a separator), logging each one found.
MarkerFiles readMarkerFiles(const std::string &folder);

// The maker's folder in the machine-wide application data folder, or nothing.
std::optional<std::string> markerFolder();

// The heap a VM gets unless the "memorysize" marker says otherwise: 96 MB where
// addresses are 32-bit; on a 64-bit host a quarter of physical memory, at most
// 1 GB and never less than 96 MB (also when the memory size is unknown).
int defaultHeapMegabytes(uint64_t physicalBytes, size_t pointerBytes);

// Runtimes from this release on warn on standard error (and later ones refuse)
// when code loads a native library without being allowed native access; the
// plug-in loads its own library from classes in an unnamed module.
constexpr int kNativeAccessOptionFrom = 22;
constexpr const char *kNativeAccessOption = "--enable-native-access=ALL-UNNAMED";

// Builds the list and logs the lines that go with the options it adds.
// The default heap size comes before a configured one, so the configured one
// wins; the extension-folder option only reaches runtimes that accept it (8 and
// older), the native-access option only those that know it and need it.
std::vector<VmOption> buildVmOptions(const MarkerFiles &markers, bool headless, int debuggerPort,
                                     const std::string &libDirectory, int runtimeMajorVersion);

} // namespace vm
