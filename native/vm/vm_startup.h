// Finding the running VM, attaching threads, and creating the VM when the
// process has none. Every entry into the VM goes through findOrCreateVM.
#pragma once

#include <jni.h>

namespace vm {

enum class FindResult { None = 0, Found = 1, AttachedNow = 2 };

struct VmEntry {
  JNIEnv *env = nullptr;          // null when no usable VM
  bool attachedOrCreated = false; // this entry attached the thread or created the VM
};

FindResult findVM(JNIEnv **env);
void createVM();
VmEntry findOrCreateVM();

// Detaches the calling thread when a VM is known.
void detachCurrentThread();

} // namespace vm
