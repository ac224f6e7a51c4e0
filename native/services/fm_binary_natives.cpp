// FMBinary natives: FileMaker containers and their typed streams.
#include "jni_support.h"

#include <vector>

namespace services {
namespace {

FMBinaryData *binary(jlong handle) { return fromHandle<FMBinaryData>(handle); }

// The caller owns the returned code and must delete it with quadCharDelete.
FMQuadChar *typeCode(JNIEnv *env, fm::Calls &fm, jstring type) {
  FMQuadChar *code = fm.quadCharConstructor1();
  fm.quadCharSetMacType(code, quadCharCode(env, type));
  return code;
}

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMBinary__1createBinary(JNIEnv *env, jobject) {
  NativeCalls fm(env);
  // The new binary is recorded in nativeObjects().binaries before its handle goes to Java.
  return toHandle(listed(nativeObjects().binaries, fm.binaryConstructor1()));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMBinary__1getStreamCount(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  return fm.binaryGetCount(binary(handle));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMBinary__1getTotalSize(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  return static_cast<jlong>(fm.binaryGetTotalSize(binary(handle)));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMBinary__1getSize(JNIEnv *env, jobject, jlong handle,
                                                                          jint index) {
  NativeCalls fm(env);
  return static_cast<jint>(fm.binaryGetSize(binary(handle), index));
}

PLINTH_NATIVE jstring JNICALL Java_com_kivro_plinth_types_FMBinary__1getTypeForIndex(JNIEnv *env, jobject,
                                                                                    jlong handle, jint index) {
  NativeCalls fm(env);
  FMQuadChar *code = fm.quadCharConstructor1();
  fm.binaryGetType(binary(handle), index, code);
  uint32_t value = fm.quadCharGetMacType(code);
  // The code is deleted before the failure check, so it is freed on both paths.
  fm.quadCharDelete(code);
  if (fm.failed()) {
    return nullptr;
  }
  // The four type bytes go most significant first: the value 0x41424344 becomes "ABCD".
  char text[5] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                  static_cast<char>(value), '\0'};
  return env->NewStringUTF(text);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1getData(JNIEnv *env, jobject, jlong handle,
                                                                         jint index, jint offset, jint count,
                                                                         jbyteArray destination) {
  if (offset < 0) {
    // FileMaker takes the offset unsigned: -1 would name a place 4 GB into the stream.
    throwIllegalArgument(env, "Unable to read binary data at the negative offset " + std::to_string(offset));
    return;
  }
  // Returns early when rangeInArray rejects count against the destination array.
  if (!rangeInArray(env, destination, 0, count)) {
    return;
  }
  NativeCalls fm(env);
  jbyte *elements = env->GetByteArrayElements(destination, nullptr);
  // A null result means the JVM could not supply the elements, and its error stays pending.
  if (elements == nullptr) {
    return;
  }
  fm.binaryGetData(binary(handle), index, static_cast<uint32_t>(offset), static_cast<uint32_t>(count), elements);
  // Mode 0 copies the read bytes back and frees the elements; JNI_ABORT on failure leaves the Java
  // array untouched.
  env->ReleaseByteArrayElements(destination, elements, fm.failed() ? JNI_ABORT : 0);
  // Any Java exception still pending at this point is logged and cleared, so the native returns
  // normally.
  clearAndLogPendingException(env);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1addStream(JNIEnv *env, jobject, jlong handle,
                                                                           jstring type, jint count,
                                                                           jbyteArray source) {
  if (!rangeInArray(env, source, 0, count)) {
    return;
  }
  NativeCalls fm(env);
  jbyte *elements = env->GetByteArrayElements(source, nullptr);
  if (elements == nullptr) {
    return;
  }
  // The type code is built after the array is pinned and is deleted only after the add and the
  // release.
  FMQuadChar *code = typeCode(env, fm, type);
  fm.binaryAdd(binary(handle), code, static_cast<uint32_t>(count), elements);
  env->ReleaseByteArrayElements(source, elements, JNI_ABORT); // only read: nothing to copy back
  clearAndLogPendingException(env);
  fm.quadCharDelete(code);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1removeStream(JNIEnv *env, jobject, jlong handle,
                                                                              jstring type) {
  NativeCalls fm(env);
  FMQuadChar *code = typeCode(env, fm, type);
  // The stream is chosen by its four-character type, not by its index.
  fm.binaryRemove(binary(handle), code);
  fm.quadCharDelete(code);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1removeAllStreams(JNIEnv *env, jobject,
                                                                                  jlong handle) {
  NativeCalls fm(env);
  fm.binaryRemoveAll(binary(handle));
}

PLINTH_NATIVE jstring JNICALL Java_com_kivro_plinth_types_FMBinary__1getUnicodeString(JNIEnv *env, jobject,
                                                                                     jlong handle, jint index) {
  NativeCalls fm(env);
  // The whole stream is read from offset 0 in one call; a size of 0 skips the read.
  const uint32_t size = fm.binaryGetSize(binary(handle), index);
  std::vector<unsigned char> bytes(size);
  if (size > 0) {
    fm.binaryGetData(binary(handle), index, 0, size, bytes.data());
  }
  if (fm.failed()) {
    return nullptr;
  }
  std::vector<jchar> units(size / 2);
  for (size_t i = 0; i < units.size(); ++i) {
    // Bytes pair up as UTF-16 little-endian: 0x41 0x00 gives 'A'. An odd trailing byte is dropped,
    // so 5 bytes give 2 units.
    units[i] = static_cast<jchar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return env->NewString(units.data(), static_cast<jsize>(units.size()));
}
