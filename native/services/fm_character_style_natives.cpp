// FMCharacterStyle natives: faces, fonts, sizes and colours of style runs.
#include "jni_support.h"

namespace services {
namespace {

FMCharacterStyle *style(jlong handle) { return fromHandle<FMCharacterStyle>(handle); }
// Keeps the low 8 bits: 300 (0x12C) becomes 44 and -1 becomes 255.
uint8_t channel(jint value) { return static_cast<uint8_t>(value & 0xFF); }

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMCharacterStyle__1createCharacterStyle(JNIEnv *env,
                                                                                               jobject) {
  NativeCalls fm(env);
  // The new style is recorded in nativeObjects().styles before its handle goes to Java.
  return toHandle(listed(nativeObjects().styles, fm.styleConstructor1()));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setface(JNIEnv *env, jobject,
                                                                                    jlong handle, jint face) {
  NativeCalls fm(env);
  // The face is cut to 16 bits, so 65537 is stored as 1; the font and size setters below cut their
  // values the same way.
  fm.styleSetFace(style(handle), static_cast<uint16_t>(face));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontID(JNIEnv *env, jobject,
                                                                                      jlong handle, jint font) {
  NativeCalls fm(env);
  fm.styleSetFont(style(handle), static_cast<uint16_t>(font));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontSize(JNIEnv *env, jobject,
                                                                                        jlong handle, jint size) {
  NativeCalls fm(env);
  fm.styleSetSize(style(handle), static_cast<uint16_t>(size));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setColor(JNIEnv *env, jobject,
                                                                                     jlong handle, jint red,
                                                                                     jint green, jint blue,
                                                                                     jint alpha) {
  NativeCalls fm(env);
  // A temporary colour is built, filled channel by channel from the four masked values, handed to
  // styleSetColor, and deleted right after that call.
  FMColor *color = fm.colorConstructor1();
  fm.colorSetRed(color, channel(red));
  fm.colorSetGreen(color, channel(green));
  fm.colorSetBlue(color, channel(blue));
  fm.colorSetAlpha(color, channel(alpha));
  fm.styleSetColor(style(handle), color);
  fm.colorDelete(color);
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFace(JNIEnv *env, jobject,
                                                                                    jlong handle) {
  NativeCalls fm(env);
  // The 16-bit face is widened to jint for Java; the font and size getters below widen theirs the
  // same way.
  return fm.styleGetFace(style(handle));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontID(JNIEnv *env, jobject,
                                                                                      jlong handle) {
  NativeCalls fm(env);
  return fm.styleGetFont(style(handle));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontSize(JNIEnv *env, jobject,
                                                                                        jlong handle) {
  NativeCalls fm(env);
  return fm.styleGetSize(style(handle));
}

// Colours are write-only at this interface.
PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getColor(JNIEnv *, jobject, jlong) {
  // Always answers 0, whatever the handle.
  return 0;
}
