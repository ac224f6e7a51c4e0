#include "vm_state.h"

namespace vm {

VmState &state() {
  static VmState instance;
  return instance;
}

void setRuntimeLibrary(platform::LibraryHandle library) {
  VmState &vm = state();
  vm.createdVMsEntry.store(nullptr);
  vm.runtimeLibrary = library;
}

std::string runtimeErrorText(int errorNumber) {
  return "Ternwick plugins require Java " + std::to_string(kMinimumJavaMajorVersion) +
         " or later, which is not installed on this computer. "
         "Download it from https://www.java.com/download/ (error " +
         std::to_string(errorNumber) + ")";
}

} // namespace vm
