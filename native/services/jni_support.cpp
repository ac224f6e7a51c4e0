#include "jni_support.h"

#include "bridge.h"

namespace services {

void assignString(JNIEnv *env, FMText *text, jstring string) {
  jsize length = string != nullptr ? env->GetStringLength(string) : 0;
  std::u16string units(static_cast<size_t>(length), u'\0');
  if (length > 0) {
    env->GetStringRegion(string, 0, length, reinterpret_cast<jchar *>(units.data()));
  }
  // FileMaker takes the text up to its first zero unit.
  FM_Text_AssignUnicode(text, reinterpret_cast<const FMUniChar *>(units.c_str()));
}

ScopedText::ScopedText(JNIEnv *env, jstring string) : text_(FM_Text_Constructor1()) {
  assignString(env, text_, string);
}

ScopedText::~ScopedText() { FM_Text_Delete(text_); }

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
  return offset <= env->GetArrayLength(array) - count;
}

bool clearAndLogPendingException(JNIEnv *env) { return vm::clearAndLogException(env); }

NativeObjectLists &nativeObjects() {
  static NativeObjectLists lists;
  return lists;
}

namespace {

template <typename T> void deleteFromLast(std::vector<T *> &objects, void (*destroy)(T *)) {
  while (!objects.empty()) {
    destroy(objects.back());
    objects.pop_back();
  }
}

} // namespace

void clearNativeObjects() {
  NativeObjectLists &lists = nativeObjects();
  // Each list from its last element to its first, in this order of lists.
  deleteFromLast(lists.texts, FM_Text_Delete);
  deleteFromLast(lists.binaries, FM_BinaryData_Delete);
  deleteFromLast(lists.data, FM_Data_Delete);
  deleteFromLast(lists.styles, FM_CharacterStyle_Delete);
}

} // namespace services
