/*
 * Lets go of the plug-in's hold on the VM. It releases the bridge and runs two rounds of
 * System.gc. It then frees the runtime library and clears the VM pointer.
 */
#include "teardown.h"

#include "bridge.h"
#include "log.h"
#include "vm_state.h"

namespace vm {

void tearDown(JNIEnv *env) {
  VmState &vm = state();
  host::log("Tw Filemaker Plugin: Closing JVM...\n");
  releaseBridge(env);
  jclass system = env->FindClass("java/lang/System");
  exceptionCheck(env);
  // When System cannot be found, gc stays null and the two rounds only write to the log.
  jmethodID gc = system != nullptr ? env->GetStaticMethodID(system, "gc", "()V") : nullptr;
  exceptionCheck(env);
  for (const char *round : {"#1", "#2"}) {
    host::log("Garbage collection %s...\n", round);
    if (gc != nullptr) {
      env->CallStaticVoidMethod(system, gc);
    }
    host::log("Garbage collection %s finished\n", round);
  }
  if (system != nullptr) {
    env->DeleteLocalRef(system);
  }
  // Released after the collections: the VM needs its library until then.
  if (vm.runtimeLibrary != nullptr) {
    platform::freeLibrary(vm.runtimeLibrary);
    setRuntimeLibrary(nullptr);
  }
  vm.javaVM = nullptr;
}

} // namespace vm
