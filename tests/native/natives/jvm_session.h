// A bare Java VM for the native tests: no classes of ours, just a real
// JNIEnv so the exported natives can be called directly over the stand-in.
#pragma once

#include <jni.h>

#include <string>

namespace natives_testing {

// The calling thread's environment, attaching the thread when needed; the VM
// is created on first use and lives until the process ends.
JNIEnv *jniEnv();
// Detaches a thread that jniEnv() attached, before it ends.
void detachJniEnv();

jstring javaString(const std::u16string &units);
std::u16string units(jstring string);

} // namespace natives_testing
