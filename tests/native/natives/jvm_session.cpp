/*
 * Creates one Java VM per process on first use and gives each thread its JNIEnv, attaching threads
 * that have none yet; it also converts between std::u16string and Java strings through that
 * environment. The VM is built inside a function-local static, so creation runs once even when
 * several threads ask at the same time, and a failed creation throws std::runtime_error.
 */
#include "jvm_session.h"

#include <stdexcept>

namespace natives_testing {

namespace {

JavaVM *javaVm() {
  static JavaVM *vm = [] {
    // -Xmx64m caps the heap; with ignoreUnrecognized false, an unknown option makes creation fail
    // instead of being skipped.
    JavaVMOption options[] = {{const_cast<char *>("-Xmx64m"), nullptr},
                              {const_cast<char *>("-Djava.awt.headless=true"), nullptr}};
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = 2;
    arguments.options = options;
    arguments.ignoreUnrecognized = JNI_FALSE;
    JavaVM *created = nullptr;
    JNIEnv *env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void **>(&env), &arguments) != JNI_OK) {
      throw std::runtime_error("could not create the Java VM");
    }
    return created;
  }();
  return vm;
}

} // namespace

JNIEnv *jniEnv() {
  JavaVM *vm = javaVm();
  JNIEnv *env = nullptr;
  // GetEnv reports JNI_EDETACHED for a thread that was never attached; such a thread is attached
  // here and must call detachJniEnv before it ends.
  if (vm->GetEnv(reinterpret_cast<void **>(&env), JNI_VERSION_1_8) == JNI_EDETACHED) {
    vm->AttachCurrentThread(reinterpret_cast<void **>(&env), nullptr);
  }
  return env;
}

void detachJniEnv() { javaVm()->DetachCurrentThread(); }

jstring javaString(const std::u16string &text) {
  return jniEnv()->NewString(reinterpret_cast<const jchar *>(text.data()), static_cast<jsize>(text.size()));
}

// Copies the UTF-16 units exactly, zeros included, with no modified UTF-8 step; a null string
// throws instead of returning empty text.
std::u16string units(jstring string) {
  JNIEnv *env = jniEnv();
  if (string == nullptr) {
    throw std::runtime_error("null string");
  }
  std::u16string result(static_cast<size_t>(env->GetStringLength(string)), u'\0');
  env->GetStringRegion(string, 0, static_cast<jsize>(result.size()), reinterpret_cast<jchar *>(result.data()));
  return result;
}

} // namespace natives_testing
