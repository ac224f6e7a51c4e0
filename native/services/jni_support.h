// Small helpers shared by the exported natives: handles, texts from Java
// strings, and the lists of FileMaker objects made for the hosted side.
#pragma once

#include "fm_plugin.h"

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32)
#define PLINTH_NATIVE extern "C" JNIEXPORT
#else
#define PLINTH_NATIVE extern "C" __attribute__((visibility("default")))
#endif

namespace services {

// A native handle carries an object's address, widened with sign extension.
inline jlong toHandle(const void *object) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(object));
}
template <typename T> T *fromHandle(jlong handle) {
  return reinterpret_cast<T *>(static_cast<intptr_t>(handle));
}

// A FileMaker text holding the string's units up to its first U+0000.
// Owns the text; deleted when it goes out of scope.
class ScopedText {
public:
  ScopedText(JNIEnv *env, jstring string);
  ~ScopedText();
  ScopedText(const ScopedText &) = delete;
  ScopedText &operator=(const ScopedText &) = delete;
  const FMText *get() const { return text_; }

private:
  FMText *text_;
};

// Sets `text` from the Java string (up to its first U+0000).
void assignString(JNIEnv *env, FMText *text, jstring string);

// The four first bytes of the string's modified UTF-8 form, first byte most
// significant; the caller passes four ASCII characters.
uint32_t quadCharCode(JNIEnv *env, jstring string);

// Whether `count` elements from `offset` on lie inside the array. The natives
// that copy into or out of a Java array check this first, so a wrong range
// is refused instead of reaching past the array.
bool rangeInArray(JNIEnv *env, jarray array, jint offset, jint count);

// Clears a pending exception and logs its text; answers whether there was one.
bool clearAndLogPendingException(JNIEnv *env);

// The objects natives made for the hosted side, deleted by _clearMemory.
struct NativeObjectLists {
  std::vector<FMText *> texts;
  std::vector<FMBinaryData *> binaries;
  std::vector<FMData *> data;
  std::vector<FMCharacterStyle *> styles;
};
NativeObjectLists &nativeObjects();
void clearNativeObjects();

} // namespace services
