/*
 * Holds the single process-wide VmState, swaps its runtime library, and builds the text shown when
 * no usable runtime is found.
 */
#include "vm_state.h"

#include "runtime_candidates.h"

namespace vm {

VmState &state() {
  static VmState instance;
  return instance;
}

void setRuntimeLibrary(platform::LibraryHandle library) {
  VmState &vm = state();
  // Cleared before the handle changes, so an entry point cached from the old library is never used
  // with the new one.
  vm.createdVMsEntry.store(nullptr);
  vm.runtimeLibrary = library;
}

std::string runtimeErrorText(int errorNumber) {
  return "Ternwick plugins require Java " + std::to_string(kMinimumJavaMajorVersion) +
         " or later, which is not installed on this computer. " + searchedPlacesText() +
         " Download it from https://www.java.com/download/ and install it, or set JAVA_HOME to the folder of "
         "Java " + std::to_string(kMinimumJavaMajorVersion) + " or later (error " +
         std::to_string(errorNumber) + ")";
}

} // namespace vm
