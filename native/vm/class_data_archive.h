// The class-data archive of the plug-in's start-up classes: a file in the
// user's cache folder that the runtime maps at VM creation instead of loading
// and verifying those classes one by one. The first VM of a runtime and
// payload pair records what it loads and dumps the archive once started; every
// later VM uses it. A runtime that refuses the file starts as if it were absent.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

namespace vm {

// Archives need the recording option and the in-VM dump command of release 17.
constexpr int kClassDataArchiveFrom = 17;

struct ArchiveInputs {
  std::optional<std::string> cacheFolder; // nothing: no archive at all
  std::string key;                        // tells runtime and payload apart
  int runtimeMajorVersion = 0;
  std::string userOptions; // what the user gives every VM (JAVA_TOOL_OPTIONS, _JAVA_OPTIONS)
};

struct ArchivePlan {
  std::vector<std::string> options; // for VM creation
  std::string archivePath;          // empty when archives are not used
  bool dumpWanted = false;          // no usable archive yet: make one once started
};

// What to do about the archive. A usable archive at the path is one that
// begins as the runtime's archives do; a file of anything else is replaced.
ArchivePlan planClassDataArchive(const ArchiveInputs &inputs);

// The key of a runtime (its library's path and the release it says it is)
// and a payload (the plug-in file's path, size and time), as hexadecimal digits.
std::string archiveKey(const std::string &runtimeHome, const std::string &runtimeLibrary,
                       const std::string &pluginPath);

// Gathers the inputs from the environment and the located runtime, and logs the plan.
ArchivePlan classDataArchivePlan(const std::string &runtimeHome, const std::string &runtimeLibrary,
                                 int runtimeMajorVersion);

// Hands the hosted side what waits until the first call has answered (the
// archive to make, when this VM was created to make one). After a successful init.
void beginAfterStartup(JNIEnv *env);

} // namespace vm
