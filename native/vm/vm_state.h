// What the host holds of the Java runtime and its VM, process-wide. Written
// on FileMaker's thread during init and shutdown, read by every entry.
#pragma once

#include "platform.h"

#include <jni.h>

#include <atomic>
#include <optional>
#include <string>

namespace vm {

struct VmState {
  platform::LibraryHandle runtimeLibrary = nullptr; // change it only through setRuntimeLibrary
  // The runtime library's JNI_GetCreatedJavaVMs, looked up once: every
  // function call asks for the VM, and a symbol lookup costs more than the rest.
  // Atomic because the first call to look it up may come from any thread.
  std::atomic<void *> createdVMsEntry{nullptr};
  std::string libDirectory;         // the runtime's lib folder, for the VM options
  int runtimeMajorVersion = 0;      // 0 when it cannot be told
  JavaVM *javaVM = nullptr;
  // Global references made at start-up and let go at shutdown; atomic because
  // function calls and session messages read them on FileMaker's other threads.
  std::atomic<jobject> pluginClassLoader{nullptr}; // kept for the whole process
  std::atomic<jclass> bridgeClass{nullptr};
  std::atomic<jobject> bridgeInstance{nullptr};
};

VmState &state();

// Replaces the runtime library (null to forget it) and forgets what was looked up in the old one.
void setRuntimeLibrary(platform::LibraryHandle library);

// The payload's classes need this Java release or a later one.
constexpr int kMinimumJavaMajorVersion = 17;

// The text shown when no Java runtime can be used.
std::string runtimeErrorText(int errorNumber);

} // namespace vm
