// FMCharacterStyle natives: faces, fonts, sizes and colours of style runs.
#include "jni_support.h"

namespace services {
namespace {

FMCharacterStyle *style(jlong handle) { return fromHandle<FMCharacterStyle>(handle); }
uint8_t channel(jint value) { return static_cast<uint8_t>(value & 0xFF); }

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMCharacterStyle__1createCharacterStyle(JNIEnv *, jobject) {
  FMCharacterStyle *created = FM_CharacterStyle_Constructor1();
  nativeObjects().styles.push_back(created);
  return toHandle(created);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setface(JNIEnv *, jobject, jlong handle,
                                                                                    jint face) {
  FM_CharacterStyle_SetFace(style(handle), static_cast<uint16_t>(face));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontID(JNIEnv *, jobject,
                                                                                      jlong handle, jint font) {
  FM_CharacterStyle_SetFont(style(handle), static_cast<uint16_t>(font));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontSize(JNIEnv *, jobject,
                                                                                        jlong handle, jint size) {
  FM_CharacterStyle_SetSize(style(handle), static_cast<uint16_t>(size));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setColor(JNIEnv *, jobject, jlong handle,
                                                                                     jint red, jint green, jint blue,
                                                                                     jint alpha) {
  FMColor *color = FM_Color_Constructor1();
  FM_Color_SetRed(color, channel(red));
  FM_Color_SetGreen(color, channel(green));
  FM_Color_SetBlue(color, channel(blue));
  FM_Color_SetAlpha(color, channel(alpha));
  FM_CharacterStyle_SetColor(style(handle), color);
  FM_Color_Delete(color);
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFace(JNIEnv *, jobject, jlong handle) {
  return FM_CharacterStyle_GetFace(style(handle));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontID(JNIEnv *, jobject,
                                                                                      jlong handle) {
  return FM_CharacterStyle_GetFont(style(handle));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontSize(JNIEnv *, jobject,
                                                                                        jlong handle) {
  return FM_CharacterStyle_GetSize(style(handle));
}

// Colours are write-only at this interface.
PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getColor(JNIEnv *, jobject, jlong) {
  return 0;
}
