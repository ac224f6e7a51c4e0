// FMText natives: FileMaker styled texts made, filled, read and styled by
// hosted code.
#include "jni_support.h"

namespace services {
namespace {

// Casts a handle back to the FMText address it was made from; nothing checks that the handle came
// from toHandle.
FMText *text(jlong handle) { return fromHandle<FMText>(handle); }

// Makes a new style and lists it under the calling thread, so it lives until that thread's
// _clearMemory, or a later one on any thread after it ends; a failed constructor's null is
// answered unlisted.
FMCharacterStyle *listedStyle(fm::Calls &fm) { return listed(nativeObjects().styles, fm.styleConstructor1()); }

// The largest uint32_t, passed as the length of an append so that the whole piece is taken from
// position 0.
constexpr uint32_t kRestOfText = 0xFFFFFFFF;

} // namespace
} // namespace services

using namespace services;

// A null string leaves the new text empty; a FileMaker failure becomes a pending FMException when
// fm goes out of scope at return.
PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText__1createText(JNIEnv *env, jobject, jstring string) {
  NativeCalls fm(env);
  FMText *created = listed(nativeObjects().texts, fm.textConstructor1());
  assignString(env, fm, created, string);
  return toHandle(created);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText__1createEmptyText(JNIEnv *env, jobject) {
  NativeCalls fm(env);
  return toHandle(listed(nativeObjects().texts, fm.textConstructor1()));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText__1appendCharArray(JNIEnv *env, jobject, jlong handle,
                                                                               jcharArray chars, jint offset,
                                                                               jint count) {
  // A refused range returns with no exception pending, and the text is left unchanged.
  if (!rangeInArray(env, chars, offset, count)) {
    return;
  }
  NativeCalls fm(env);
  jchar *elements = env->GetCharArrayElements(chars, nullptr);
  if (elements == nullptr) {
    return;
  }
  // A temporary text that is not listed: it is deleted here once appended, unlike the values
  // handed to Java.
  FMText *piece = fm.textConstructor1();
  // Takes exactly count units, zero units included, instead of stopping at the first zero as
  // assignString does.
  fm.textAssignUnicodeWithLength(piece, reinterpret_cast<const FMUniChar *>(elements + offset),
                                 static_cast<uint32_t>(count));
  fm.textAppendText(text(handle), piece, 0, kRestOfText);
  env->ReleaseCharArrayElements(chars, elements, JNI_ABORT); // only read: nothing to copy back
  fm.textDelete(piece);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText__1writeToData(JNIEnv *env, jobject, jlong handle,
                                                                           jlong dataHandle) {
  NativeCalls fm(env);
  FMData *value = fromHandle<FMData>(dataHandle);
  // The data keeps its own locale; only its text and type are set.
  fm.dataSetAsText(value, text(handle), fm.dataGetLocale(value), kDTText);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText_jni_1appendText(JNIEnv *env, jobject, jlong handle,
                                                                             jlong other) {
  NativeCalls fm(env);
  const FMText *source = fromHandle<const FMText>(other);
  fm.textAppendText(text(handle), source, 0, fm.textGetSize(source));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText_jni_1setStyle(JNIEnv *env, jobject, jlong handle,
                                                                           jlong style, jlong position,
                                                                           jlong length) {
  NativeCalls fm(env);
  // Only the low 32 bits of position and length reach FileMaker.
  fm.textSetStyle(text(handle), fromHandle<const FMCharacterStyle>(style), static_cast<uint32_t>(position),
                  static_cast<uint32_t>(length));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText_jni_1getStyle(JNIEnv *env, jobject, jlong handle,
                                                                            jlong position) {
  NativeCalls fm(env);
  // A fresh listed style on every call: the Java side never frees it, _clearMemory does.
  FMCharacterStyle *style = listedStyle(fm);
  fm.textGetStyle(text(handle), style, static_cast<uint32_t>(position));
  return toHandle(style);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText_jni_1getDefaultStyle(JNIEnv *env, jobject,
                                                                                   jlong handle) {
  NativeCalls fm(env);
  FMCharacterStyle *style = listedStyle(fm);
  fm.textGetDefaultStyle(text(handle), style);
  return toHandle(style);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText__1getTextLength(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  return static_cast<jlong>(fm.textGetSize(text(handle)));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText__1getCharArray(JNIEnv *env, jobject, jlong handle,
                                                                            jlong position, jcharArray chars,
                                                                            jint offset, jint count) {
  if (!rangeInArray(env, chars, offset, count)) {
    return;
  }
  NativeCalls fm(env);
  jchar *elements = env->GetCharArrayElements(chars, nullptr);
  if (elements == nullptr) {
    return;
  }
  fm.textGetUnicode(text(handle), reinterpret_cast<FMUniChar *>(elements + offset), static_cast<uint32_t>(position),
                    static_cast<uint32_t>(count));
  // When the elements are a copy, JNI_ABORT drops what a failed read wrote and 0 copies the units
  // back; either way the buffer is released.
  env->ReleaseCharArrayElements(chars, elements, fm.failed() ? JNI_ABORT : 0);
}
