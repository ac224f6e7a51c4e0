/*
 * Gets a JNI environment for the calling thread. findVM asks the runtime library for a VM that
 * already exists, records it in the shared state, and attaches the thread if it is not attached
 * yet. createVM reads the marker files, builds the option list and calls the library's
 * JNI_CreateJavaVM. findOrCreateVM tries findVM first, falls back to createVM, then runs findVM
 * again to get the environment. Both JNI entry points are looked up in the runtime library held in
 * the shared state.
 */
#include "vm_startup.h"

#include "host_state.h"
#include "log.h"
#include "vm_options.h"
#include "vm_state.h"

#include <cstdarg>
#include <cstdint>
#include <new>
#include <vector>

namespace vm {
namespace {

using GetCreatedJavaVMs = jint(JNICALL *)(JavaVM **, jsize, jsize *);
using CreateJavaVM = jint(JNICALL *)(JavaVM **, void **, void *);

// Caches the symbol in the atomic so later calls skip the lookup; threads that race here may each
// look it up. A failed lookup stores null, so the lookup is tried again on the next call.
GetCreatedJavaVMs createdVMsEntry(VmState &vm) {
  void *entry = vm.createdVMsEntry.load(std::memory_order_acquire);
  if (entry == nullptr) {
    entry = platform::findSymbol(vm.runtimeLibrary, "JNI_GetCreatedJavaVMs");
    vm.createdVMsEntry.store(entry, std::memory_order_release);
  }
  return reinterpret_cast<GetCreatedJavaVMs>(entry);
}

} // namespace

FindResult findVM(JNIEnv **env) {
  *env = nullptr;
  VmState &vm = state();
  GetCreatedJavaVMs getCreated = createdVMsEntry(vm);
  if (getCreated == nullptr) {
    host::log("*** SEVERE: Could not locate JNI_GetCreatedJavaVMs routine\n");
    return FindResult::None;
  }
  JavaVM *found = nullptr;
  jsize count = 0;
  // Asks only for the first created VM. A failed call or an empty result means no VM exists yet.
  if (getCreated(&found, 1, &count) != JNI_OK || count == 0 || found == nullptr) {
    return FindResult::None;
  }
  if (vm.javaVM != found) {
    vm.javaVM = found; // written once; calls on other threads only read it
  }
  // When the thread is already attached, the result is Found, so the entry does not count the
  // thread as attached by this call.
  jint answer = found->GetEnv(reinterpret_cast<void **>(env), JNI_VERSION_1_4);
  if (answer == JNI_OK) {
    return FindResult::Found;
  }
  *env = nullptr;
  // When attaching fails, the VM still exists, so the result is Found with env null.
  // findOrCreateVM then returns no environment instead of creating a VM.
  if (answer == JNI_EDETACHED) {
    jint attached = found->AttachCurrentThread(reinterpret_cast<void **>(env), nullptr);
    if (attached == JNI_OK) {
      return FindResult::AttachedNow;
    }
    *env = nullptr;
    host::log("Could not attach the JNI environment to the current thread because of an error %d.\n",
              attached);
    return FindResult::Found;
  }
  host::log("Unknown error while getting JNI environment: %d\n", answer);
  return FindResult::Found;
}

void createVM() {
  host::HostState &host = host::state();
  VmState &vm = state();
  MarkerFiles markers;
  if (auto folder = markerFolder()) {
    markers = readMarkerFiles(*folder);
  }
  // A VM asked for an agent it cannot load ends the whole process, so without
  // the profiler's agent library no VM is created.
  const bool profilerAgentMissing =
      markers.profile && !platform::agentLibraryAvailable("yjpagent", vm.libDirectory);
  if (markers.headless) {
    host.headless = true;
  }
  std::vector<VmOption> options =
      buildVmOptions(markers, host.headless, host.debuggerPort, vm.libDirectory, vm.runtimeMajorVersion);

  // Each JavaVMOption points into a string held in options, so options must outlive the create
  // call. Both live until this function ends.
  std::vector<JavaVMOption> vmOptions(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    vmOptions[i].optionString = const_cast<char *>(options[i].text.c_str());
    vmOptions[i].extraInfo =
        options[i].printHook ? reinterpret_cast<void *>(&host::vmPrintHook) : nullptr;
    host::log("%d: %s\n", static_cast<int>(i), options[i].text.c_str());
  }
  JavaVMInitArgs arguments{};
  arguments.version = JNI_VERSION_1_4;
  arguments.nOptions = static_cast<jint>(vmOptions.size());
  arguments.options = vmOptions.data();
  // With ignoreUnrecognized false, the VM refuses to start on any option it does not know. That is
  // why version-dependent options are added only for matching versions.
  arguments.ignoreUnrecognized = JNI_FALSE;

  jint result = JNI_ERR;
  auto create = reinterpret_cast<CreateJavaVM>(platform::findSymbol(vm.runtimeLibrary, "JNI_CreateJavaVM"));
  if (profilerAgentMissing) {
    // The VM would refuse the agent by ending the process: refuse here instead.
    host::log("Profiler agent yjpagent not found in %s\n", vm.libDirectory.c_str());
  } else if (create == nullptr) {
    host::log("*** SEVERE: Could not locate JNI_CreateJavaVM routine\n");
  } else {
    JavaVM *created = nullptr;
    JNIEnv *env = nullptr;
    result = create(&created, reinterpret_cast<void **>(&env), &arguments);
    if (result == 0) {
      vm.javaVM = created;
    }
  }
  // result stays JNI_ERR when the agent is missing or the entry point cannot be found, so both
  // paths end in the error log and set vmError.
  if (result == 0) {
    host::log("JVM started successfully - jvm references is %u\n",
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(vm.javaVM)));
  } else {
    host::log("Error while creating JVM: %d\n", static_cast<int>(result));
    host.vmError = runtimeErrorText(1);
  }
}

VmEntry findOrCreateVM() {
  host::HostState &host = host::state();
  // Cleared first, so the failure text from an earlier attempt does not remain after a later one
  // succeeds.
  host.vmError.reset();
  VmEntry entry;
  FindResult found = findVM(&entry.env);
  if (found != FindResult::None) {
    entry.attachedOrCreated = found == FindResult::AttachedNow;
    return entry;
  }
  host::log("No existing JVM found; creating one.\n");
  // The create call attaches the thread that creates the VM, so the second findVM answers Found.
  // Setting the flag here means the entry still counts as having created the VM.
  entry.attachedOrCreated = true;
  createVM();
  if (findVM(&entry.env) == FindResult::None) {
    host::log("Serious error, could not find JVM after creating it.\n");
  }
  if (host.vmError) {
    host::log("Failed to create JVM because of an error: %s\n", host.vmError->c_str());
  }
  return entry;
}

void detachCurrentThread() {
  if (JavaVM *javaVM = state().javaVM) {
    javaVM->DetachCurrentThread();
  }
}

} // namespace vm
