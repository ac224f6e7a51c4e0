/*
 * Backs the natives with failure reporting, Java-string conversion and the owner-tagged object
 * lists. When a NativeCalls is destroyed, it logs a failed FileMaker call and leaves an
 * FMException, or else an IllegalStateException, pending. Listing an object tags it with its
 * making thread under nativeObjects().mutex and registers a thread-end hook that turns the tag
 * into kNoOwner. clearNativeObjects moves the caller's and ownerless entries out under the lock
 * and deletes them outside it. The per-thread result slots are dropped at the same moments, so
 * they never name deleted data.
 */
#include "jni_support.h"

#include "bridge.h"
#include "log.h"
#include "platform.h"

namespace services {

std::string describeFailure(const fm::Failure &failure) {
  if (failure.code == fm::kMissingEntry) {
    return std::string("FileMaker's library has no ") + failure.call;
  }
  if (failure.code == kFMCallOutOfMemory) {
    return std::string("FileMaker ran out of memory in ") + failure.call;
  }
  return std::string("FileMaker failed ") + failure.call + " (error " + std::to_string(failure.code) + ")";
}

bool logFailure(const fm::Calls &calls) {
  if (!calls.failed()) {
    return false;
  }
  host::log("%s\n", describeFailure(*calls.failure()).c_str());
  return true;
}

NativeCalls::~NativeCalls() {
  // A Java exception already pending wins; the failure then stays only in the log.
  if (!logFailure(*this) || env_->ExceptionCheck()) {
    return;
  }
  const std::string text = describeFailure(*failure());
  jstring message = env_->NewStringUTF(text.c_str());
  jclass type = env_->FindClass("com/kivro/plinth/FMException");
  jmethodID constructor = type != nullptr ? env_->GetMethodID(type, "<init>", "(ILjava/lang/String;)V") : nullptr;
  jobject exception = constructor != nullptr && message != nullptr
                          ? env_->NewObject(type, constructor, static_cast<jint>(-1), message)
                          : nullptr;
  if (exception != nullptr) {
    env_->Throw(static_cast<jthrowable>(exception));
    return;
  }
  // Outside the plug-in's class loader (a bare VM): a plain runtime failure.
  env_->ExceptionClear();
  if (jclass fallback = env_->FindClass("java/lang/IllegalStateException")) {
    env_->ThrowNew(fallback, text.c_str());
  }
}

// Example: the Java string a, U+0000, b becomes the FileMaker text a; a null string gives an empty
// text.
void assignString(JNIEnv *env, fm::Calls &calls, FMText *text, jstring string) {
  jsize length = string != nullptr ? env->GetStringLength(string) : 0;
  // Sized to the string's units; c_str() adds the terminating zero, so even an empty buffer hands
  // FileMaker a valid empty text.
  std::u16string units(static_cast<size_t>(length), u'\0');
  if (length > 0) {
    env->GetStringRegion(string, 0, length, reinterpret_cast<jchar *>(units.data()));
  }
  // FileMaker takes the text up to its first zero unit.
  calls.textAssignUnicode(text, reinterpret_cast<const FMUniChar *>(units.c_str()));
}

ScopedText::ScopedText(JNIEnv *env, fm::Calls &calls, jstring string)
    : calls_(calls), text_(calls.textConstructor1()) {
  assignString(env, calls_, text_, string);
}

// Deletes through the same calls_, so a NativeCalls declared before the ScopedText is destroyed
// after it and still sees a failed delete.
ScopedText::~ScopedText() { calls_.textDelete(text_); }

// Example: ABCD gives 0x41424344; AB reads A, B and the zero at i = 2, giving 0x414200, then
// shifts left by 8 to 0x41420000; a null, empty or unreadable string gives 0.
uint32_t quadCharCode(JNIEnv *env, jstring string) {
  uint32_t code = 0;
  if (string == nullptr) {
    return code;
  }
  const char *chars = env->GetStringUTFChars(string, nullptr);
  if (chars == nullptr) {
    return code;
  }
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(chars[i]);
    code = (code << 8) | byte;
    if (byte == 0) {
      code <<= 8 * (3 - i); // a shorter string ends in zero bytes
      break;
    }
  }
  env->ReleaseStringUTFChars(string, chars);
  return code;
}

bool rangeInArray(JNIEnv *env, jarray array, jint offset, jint count) {
  if (array == nullptr || offset < 0 || count < 0) {
    return false;
  }
  // Written as a subtraction so that no sum can overflow: with length 10 and offset 8, count 2
  // passes (8 <= 8) and count 3 fails (8 <= 7).
  return offset <= env->GetArrayLength(array) - count;
}

void throwIllegalArgument(JNIEnv *env, const std::string &text) {
  if (jclass type = env->FindClass("java/lang/IllegalArgumentException")) {
    env->ThrowNew(type, text.c_str());
  }
}

bool clearAndLogPendingException(JNIEnv *env) { return vm::clearAndLogException(env); }

NativeObjectLists &nativeObjects() {
  static NativeObjectLists lists;
  return lists;
}

namespace {

template <typename T> void deleteFromLast(std::vector<T *> &objects, void (fm::Calls::*destroy)(T *)) {
  while (!objects.empty()) {
    // A fresh fm::Calls for each object, so a failure is logged on its own and does not stop the
    // later deletes; no Java exception is raised here.
    fm::Calls calls;
    (calls.*destroy)(objects.back());
    logFailure(calls);
    objects.pop_back();
  }
}

// Moves the objects `owner` made, and those of ended threads, out of `list`,
// keeping their order.
template <typename T> void takeOwn(std::vector<Owned<T>> &list, std::thread::id owner, std::vector<T *> &taken) {
  // A stable in-place compaction: kept trails the loop, and entries that stay shift forward in
  // order. Example: A by self, B by another thread and C by none give taken A, C and a list of
  // only B.
  auto kept = list.begin();
  for (auto &entry : list) {
    if (entry.owner == owner || entry.owner == kNoOwner) {
      taken.push_back(entry.object);
    } else {
      *kept++ = entry;
    }
  }
  list.erase(kept, list.end());
}

template <typename T> void disown(std::vector<Owned<T>> &list, std::thread::id owner) {
  for (auto &entry : list) {
    if (entry.owner == owner) {
      entry.owner = kNoOwner;
    }
  }
}

void handOverOwnObjects() { handOverObjectsOf(std::this_thread::get_id()); }

} // namespace

void handOverAtThreadEnd() { platform::runAtThreadEnd(&handOverOwnObjects); }

void handOverObjectsOf(std::thread::id owner) {
  NativeObjectLists &lists = nativeObjects();
  std::lock_guard<std::mutex> lock(lists.mutex);
  disown(lists.texts, owner);
  disown(lists.binaries, owner);
  disown(lists.data, owner);
  disown(lists.styles, owner);
  // The thread's result slots are erased, but their data stays in data as ownerless, so the next
  // clear on any thread deletes it.
  lists.expressionResults.erase(owner);
  lists.sqlResults.erase(owner);
}

void clearNativeObjects() {
  NativeObjectLists &lists = nativeObjects();
  const std::thread::id self = std::this_thread::get_id();
  std::vector<FMText *> texts;
  std::vector<FMBinaryData *> binaries;
  std::vector<FMData *> data;
  std::vector<FMCharacterStyle *> styles;
  {
    std::lock_guard<std::mutex> lock(lists.mutex);
    takeOwn(lists.texts, self, texts);
    takeOwn(lists.binaries, self, binaries);
    takeOwn(lists.data, self, data);
    takeOwn(lists.styles, self, styles);
    // The slots go with the data taken above; if they stayed, threadResult would answer a pointer
    // that is about to be deleted.
    lists.expressionResults.erase(self);
    lists.sqlResults.erase(self);
  }
  // Each list from its last element to its first, in this order of lists.
  deleteFromLast(texts, &fm::Calls::textDelete);
  deleteFromLast(binaries, &fm::Calls::binaryDelete);
  deleteFromLast(data, &fm::Calls::dataDelete);
  deleteFromLast(styles, &fm::Calls::styleDelete);
}

FMData *threadResult(std::unordered_map<std::thread::id, FMData *> &slots) {
  std::lock_guard<std::mutex> lock(nativeObjects().mutex);
  auto found = slots.find(std::this_thread::get_id());
  return found == slots.end() ? nullptr : found->second;
}

// A null value from a failed constructor is stored too, so threadResult then answers null and not
// the thread's earlier result.
FMData *storeThreadResult(std::unordered_map<std::thread::id, FMData *> &slots, FMData *value) {
  handOverAtThreadEnd();
  NativeObjectLists &lists = nativeObjects();
  std::lock_guard<std::mutex> lock(lists.mutex);
  if (value != nullptr) {
    lists.data.push_back(Owned<FMData>{value, std::this_thread::get_id()});
  }
  slots[std::this_thread::get_id()] = value;
  return value;
}

size_t listedObjectCount() {
  NativeObjectLists &lists = nativeObjects();
  std::lock_guard<std::mutex> lock(lists.mutex);
  return lists.texts.size() + lists.binaries.size() + lists.data.size() + lists.styles.size();
}

} // namespace services
