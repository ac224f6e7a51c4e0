// Small helpers shared by the exported natives: handles, texts from Java
// strings, and the lists of FileMaker objects made for the hosted side.
#pragma once

#include "fm_calls.h"
#include "fm_plugin.h"

#include <jni.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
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

// The FileMaker calls of one native. When one of them fails, the failure is
// logged and, as the native returns, thrown to the hosted caller as an
// FMException (code -1) naming the call: a clean failure of that call, never
// an unwinding into the VM. A Java exception already pending is left alone.
class NativeCalls : public fm::Calls {
public:
  explicit NativeCalls(JNIEnv *env) : env_(env) {}
  ~NativeCalls();

private:
  JNIEnv *env_;
};

// The text of a failure for the log and the hosted side.
std::string describeFailure(const fm::Failure &failure);
// Logs the failure of `calls`, if any; answers whether there was one.
bool logFailure(const fm::Calls &calls);

// A FileMaker text holding the string's units up to its first U+0000.
// Owns the text; deleted when it goes out of scope.
class ScopedText {
public:
  ScopedText(JNIEnv *env, fm::Calls &calls, jstring string);
  ~ScopedText();
  ScopedText(const ScopedText &) = delete;
  ScopedText &operator=(const ScopedText &) = delete;
  const FMText *get() const { return text_; }

private:
  fm::Calls &calls_;
  FMText *text_;
};

// Sets `text` from the Java string (up to its first U+0000).
void assignString(JNIEnv *env, fm::Calls &calls, FMText *text, jstring string);

// The four first bytes of the string's modified UTF-8 form, first byte most
// significant; the caller passes four ASCII characters.
uint32_t quadCharCode(JNIEnv *env, jstring string);

// Whether `count` elements from `offset` on lie inside the array. The natives
// that copy into or out of a Java array check this first, so a wrong range
// is refused instead of reaching past the array.
bool rangeInArray(JNIEnv *env, jarray array, jint offset, jint count);

// Leaves an IllegalArgumentException with `text` pending for the Java caller.
void throwIllegalArgument(JNIEnv *env, const std::string &text);

// Clears a pending exception and logs its text; answers whether there was one.
bool clearAndLogPendingException(JNIEnv *env);

// The objects natives made for the hosted side, deleted by _clearMemory.
// Plug-in code on any thread may make values, so every access to the lists
// holds `mutex`. An object belongs to the thread that made it: _clearMemory
// deletes only the calling thread's objects (outside the lock), so FileMaker's
// thread never frees a value a plug-in thread is still using. When a thread
// ends, what it still owns passes to no thread (`kNoOwner`), and the next
// _clearMemory on any thread deletes it: a background thread's values live
// while it runs and do not outlive it.
template <typename T> struct Owned {
  T *object;
  std::thread::id owner;
};
struct NativeObjectLists {
  std::mutex mutex;
  std::vector<Owned<FMText>> texts;
  std::vector<Owned<FMBinaryData>> binaries;
  std::vector<Owned<FMData>> data;
  std::vector<Owned<FMCharacterStyle>> styles;
  // Each thread's latest calculation and SQL result (listed in `data` too): a
  // query on one thread must not replace the result another thread reads.
  // Kept here rather than in thread-local storage, which a plug-in library
  // could only reach through the dynamic loader.
  std::unordered_map<std::thread::id, FMData *> expressionResults;
  std::unordered_map<std::thread::id, FMData *> sqlResults;
};
NativeObjectLists &nativeObjects();
// The owner of objects whose thread has ended.
inline const std::thread::id kNoOwner{};
// Makes sure the calling thread's objects are handed over when it ends. The
// library cannot be unloaded before that: the VM holds it for its natives.
void handOverAtThreadEnd();
// Lists an object made for the hosted side (a failed constructor's null is not
// listed) and answers it. `list` is one of nativeObjects()'s lists.
template <typename T> T *listed(std::vector<Owned<T>> &list, T *object) {
  if (object != nullptr) {
    handOverAtThreadEnd();
    std::lock_guard<std::mutex> lock(nativeObjects().mutex);
    list.push_back(Owned<T>{object, std::this_thread::get_id()});
  }
  return object;
}
// The calling thread's entry in one of the result slots (null when none):
// `store` lists `value` and makes it the thread's result.
FMData *threadResult(std::unordered_map<std::thread::id, FMData *> &slots);
FMData *storeThreadResult(std::unordered_map<std::thread::id, FMData *> &slots, FMData *value);
// How many objects the lists hold (for tests and diagnostics).
size_t listedObjectCount();
// Deletes every object the calling thread listed, and those of ended threads,
// each with its own call, so one failed delete does not keep the others alive;
// failures are logged.
void clearNativeObjects();
// Passes the objects `owner` listed to no thread (its end; for tests).
void handOverObjectsOf(std::thread::id owner);

} // namespace services
