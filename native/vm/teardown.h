#pragma once

#include <jni.h>

namespace vm {

// Lets go of the bridge, the runtime library and the VM pointer after the
// hosted shutdown; the VM itself keeps running for a later init to join.
void tearDown(JNIEnv *env);

} // namespace vm
