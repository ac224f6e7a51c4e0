/*
 * Turns the marker files in a machine-wide folder into the option list the VM is created with.
 * markerFolder reads the Common AppData value from a machine-wide registry key and adds the
 * maker's subfolder. readMarkerFiles checks that folder for debug, profile and headless files and
 * reads a heap size from memorysize. buildVmOptions combines those markers with the headless flag,
 * the debugger port, the runtime's lib folder and its major version. The default heap comes from
 * physical memory and pointer size.
 */
#include "vm_options.h"

#include "log.h"
#include "platform.h"

#include <algorithm>
#include <fstream>

namespace vm {

std::optional<std::string> markerFolder() {
  auto key = platform::openMachineKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
  if (!key) {
    return std::nullopt;
  }
  auto appData = key->readString("Common AppData");
  if (!appData) {
    return std::nullopt;
  }
  const std::string sep(1, platform::kPathSeparator);
  return *appData + sep + "Ternwick" + sep;
}

MarkerFiles readMarkerFiles(const std::string &folder) {
  MarkerFiles markers;
  if (platform::fileExists(folder + "debug")) {
    markers.debug = true;
    host::log("Enabling debugger\n");
  }
  if (platform::fileExists(folder + "profile")) {
    markers.profile = true;
    host::log("Enabling profiler\n");
  }
  if (platform::fileExists(folder + "headless")) {
    markers.headless = true;
    host::log("Forcing headless mode\n");
  }
  std::ifstream memory(folder + "memorysize");
  std::string line;
  // Only the first line is used. Each erase cuts the line at the last \r or \n found, dropping
  // that character and anything after it.
  if (memory && std::getline(memory, line)) {
    for (char end : {'\r', '\n'}) {
      size_t at = line.rfind(end);
      if (at != std::string::npos) {
        line.erase(at);
      }
    }
    // Kept to the heap option's own limit: "-Xmx", 26 characters, "m".
    constexpr size_t kMemorySizeLimit = 26;
    if (line.size() > kMemorySizeLimit) {
      line.resize(kMemorySizeLimit);
    }
    markers.memorySize = line;
  }
  return markers;
}

int defaultHeapMegabytes(uint64_t physicalBytes, size_t pointerBytes) {
  constexpr int kSmallHeap = 96;
  constexpr uint64_t kLargestDefault = 1024;
  // Hosts with pointers shorter than 8 bytes get 96 MB whatever their memory. On 64-bit, 16 GB of
  // memory gives 4096 MB, which is capped to 1024. 256 MB gives 64, which is raised to 96. An
  // unknown size of 0 also gives 96.
  if (pointerBytes < 8) {
    return kSmallHeap;
  }
  const uint64_t quarter = physicalBytes / 4 / (1024 * 1024);
  return static_cast<int>(std::max<uint64_t>(kSmallHeap, std::min(quarter, kLargestDefault)));
}

std::vector<VmOption> buildVmOptions(const MarkerFiles &markers, bool headless, int debuggerPort,
                                     const std::string &libDirectory, int runtimeMajorVersion) {
  const std::string sep(1, platform::kPathSeparator);
  const std::string listSep(1, platform::kPathListSeparator);
  const bool profiler = markers.profile;
  // Profiling wins over debugging: when both marker files exist, only the profiler agent is added.
  const bool debugger = markers.debug && !profiler;

  std::vector<VmOption> options;
  if (debugger) {
    options.push_back({"-Xdebug"});
    host::log("Enabling Java debugger on port %d\n", debuggerPort);
    options.push_back({"-Xrunjdwp:transport=dt_socket,address=" + std::to_string(debuggerPort) +
                       ",server=y,suspend=n"});
  }
  if (profiler) {
    options.push_back({"-agentlib:yjpagent"});
  }
  if (headless) {
    host::log("Enabling headless mode\n");
    options.push_back({"-Djava.awt.headless=true"});
  }
  options.push_back(
      {"-Xmx" + std::to_string(defaultHeapMegabytes(platform::physicalMemoryBytes(), sizeof(void *))) + "m"});
  if (markers.memorySize && !markers.memorySize->empty()) {
    std::string heap = "-Xmx" + *markers.memorySize + "m";
    host::log("Found custom memory file, %s\n", heap.c_str());
    options.push_back({heap});
  }
  options.push_back({"-Djava.class.path=noclasspath"});
  options.push_back({"vfprintf", true});
  options.push_back({"-Xbootclasspath/a:" + libDirectory + sep + "deploy.jar" + listSep +
                     libDirectory + sep + "plugin.jar" + listSep + libDirectory + sep +
                     "javaws.jar"});
  // A major version of 0 (unknown) falls in neither range, so it gets neither the extension-folder
  // option nor the native-access option.
  if (runtimeMajorVersion > 0 && runtimeMajorVersion <= 8) {
    const std::string systemExtensions = platform::kJavaSystemExtensions;
    options.push_back({"-Djava.ext.dirs=" + libDirectory + sep + "ext" + listSep + libDirectory +
                       listSep + libDirectory + sep + "deploy" + listSep + systemExtensions});
  }
  if (runtimeMajorVersion >= kNativeAccessOptionFrom) {
    options.push_back({kNativeAccessOption});
  }
  return options;
}

} // namespace vm
