// FMText natives: FileMaker styled texts made, filled, read and styled by
// hosted code.
#include "jni_support.h"

namespace services {
namespace {

FMText *text(jlong handle) { return fromHandle<FMText>(handle); }

FMCharacterStyle *listedStyle() {
  FMCharacterStyle *style = FM_CharacterStyle_Constructor1();
  nativeObjects().styles.push_back(style);
  return style;
}

constexpr uint32_t kRestOfText = 0xFFFFFFFF;

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText__1createText(JNIEnv *env, jobject, jstring string) {
  FMText *created = FM_Text_Constructor1();
  nativeObjects().texts.push_back(created);
  assignString(env, created, string);
  return toHandle(created);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText__1createEmptyText(JNIEnv *, jobject) {
  FMText *created = FM_Text_Constructor1();
  nativeObjects().texts.push_back(created);
  return toHandle(created);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText__1appendCharArray(JNIEnv *env, jobject, jlong handle,
                                                                               jcharArray chars, jint offset,
                                                                               jint count) {
  if (!rangeInArray(env, chars, offset, count)) {
    return;
  }
  jchar *elements = env->GetCharArrayElements(chars, nullptr);
  if (elements == nullptr) {
    return;
  }
  FMText *piece = FM_Text_Constructor1();
  FM_Text_AssignUnicodeWithLength(piece, reinterpret_cast<const FMUniChar *>(elements + offset),
                                  static_cast<uint32_t>(count));
  FM_Text_AppendText(text(handle), piece, 0, kRestOfText);
  env->ReleaseCharArrayElements(chars, elements, JNI_ABORT); // only read: nothing to copy back
  FM_Text_Delete(piece);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText__1writeToData(JNIEnv *, jobject, jlong handle,
                                                                           jlong dataHandle) {
  FMData *value = fromHandle<FMData>(dataHandle);
  FM_Data_SetAsText(value, text(handle), FM_Data_GetLocale(value), kDTText);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText_jni_1appendText(JNIEnv *, jobject, jlong handle,
                                                                             jlong other) {
  const FMText *source = fromHandle<const FMText>(other);
  FM_Text_AppendText(text(handle), source, 0, FM_Text_GetSize(source));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText_jni_1setStyle(JNIEnv *, jobject, jlong handle,
                                                                           jlong style, jlong position,
                                                                           jlong length) {
  FM_Text_SetStyle(text(handle), fromHandle<const FMCharacterStyle>(style), static_cast<uint32_t>(position),
                   static_cast<uint32_t>(length));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText_jni_1getStyle(JNIEnv *, jobject, jlong handle,
                                                                            jlong position) {
  FMCharacterStyle *style = listedStyle();
  FM_Text_GetStyle(text(handle), style, static_cast<uint32_t>(position));
  return toHandle(style);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText_jni_1getDefaultStyle(JNIEnv *, jobject, jlong handle) {
  FMCharacterStyle *style = listedStyle();
  FM_Text_GetDefaultStyle(text(handle), style);
  return toHandle(style);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMText__1getTextLength(JNIEnv *, jobject, jlong handle) {
  return static_cast<jlong>(FM_Text_GetSize(text(handle)));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMText__1getCharArray(JNIEnv *env, jobject, jlong handle,
                                                                            jlong position, jcharArray chars,
                                                                            jint offset, jint count) {
  if (!rangeInArray(env, chars, offset, count)) {
    return;
  }
  jchar *elements = env->GetCharArrayElements(chars, nullptr);
  if (elements == nullptr) {
    return;
  }
  FM_Text_GetUnicode(text(handle), reinterpret_cast<FMUniChar *>(elements + offset),
                     static_cast<uint32_t>(position), static_cast<uint32_t>(count));
  env->ReleaseCharArrayElements(chars, elements, 0);
}
