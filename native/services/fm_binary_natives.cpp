// FMBinary natives: FileMaker containers and their typed streams.
#include "jni_support.h"

#include <vector>

namespace services {
namespace {

FMBinaryData *binary(jlong handle) { return fromHandle<FMBinaryData>(handle); }

FMQuadChar *typeCode(JNIEnv *env, jstring type) {
  FMQuadChar *code = FM_QuadChar_Constructor1();
  FM_QuadChar_SetMacType(code, quadCharCode(env, type));
  return code;
}

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMBinary__1createBinary(JNIEnv *, jobject) {
  FMBinaryData *created = FM_BinaryData_Constructor1();
  nativeObjects().binaries.push_back(created);
  return toHandle(created);
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMBinary__1getStreamCount(JNIEnv *, jobject, jlong handle) {
  return FM_BinaryData_GetCount(binary(handle));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMBinary__1getTotalSize(JNIEnv *, jobject, jlong handle) {
  return static_cast<jlong>(FM_BinaryData_GetTotalSize(binary(handle)));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMBinary__1getSize(JNIEnv *, jobject, jlong handle, jint index) {
  return static_cast<jint>(FM_BinaryData_GetSize(binary(handle), index));
}

PLINTH_NATIVE jstring JNICALL Java_com_kivro_plinth_types_FMBinary__1getTypeForIndex(JNIEnv *env, jobject,
                                                                                    jlong handle, jint index) {
  FMQuadChar *code = FM_QuadChar_Constructor1();
  FM_BinaryData_GetType(binary(handle), index, code);
  uint32_t value = FM_QuadChar_GetMacType(code);
  char text[5] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                  static_cast<char>(value), '\0'};
  FM_QuadChar_Delete(code);
  return env->NewStringUTF(text);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1getData(JNIEnv *env, jobject, jlong handle,
                                                                         jint index, jint offset, jint count,
                                                                         jbyteArray destination) {
  if (!rangeInArray(env, destination, 0, count)) {
    return;
  }
  jbyte *elements = env->GetByteArrayElements(destination, nullptr);
  if (elements == nullptr) {
    return;
  }
  FM_BinaryData_GetData(binary(handle), index, static_cast<uint32_t>(offset), static_cast<uint32_t>(count), elements);
  env->ReleaseByteArrayElements(destination, elements, 0);
  clearAndLogPendingException(env);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1addStream(JNIEnv *env, jobject, jlong handle,
                                                                           jstring type, jint count,
                                                                           jbyteArray source) {
  if (!rangeInArray(env, source, 0, count)) {
    return;
  }
  jbyte *elements = env->GetByteArrayElements(source, nullptr);
  if (elements == nullptr) {
    return;
  }
  FMQuadChar *code = typeCode(env, type);
  FM_BinaryData_Add(binary(handle), code, static_cast<uint32_t>(count), elements);
  env->ReleaseByteArrayElements(source, elements, JNI_ABORT); // only read: nothing to copy back
  clearAndLogPendingException(env);
  FM_QuadChar_Delete(code);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1removeStream(JNIEnv *env, jobject, jlong handle,
                                                                              jstring type) {
  FMQuadChar *code = typeCode(env, type);
  FM_BinaryData_Remove(binary(handle), code);
  FM_QuadChar_Delete(code);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMBinary__1removeAllStreams(JNIEnv *, jobject, jlong handle) {
  FM_BinaryData_RemoveAll(binary(handle));
}

PLINTH_NATIVE jstring JNICALL Java_com_kivro_plinth_types_FMBinary__1getUnicodeString(JNIEnv *env, jobject,
                                                                                     jlong handle, jint index) {
  const uint32_t size = FM_BinaryData_GetSize(binary(handle), index);
  std::vector<unsigned char> bytes(size);
  if (size > 0) {
    FM_BinaryData_GetData(binary(handle), index, 0, size, bytes.data());
  }
  std::vector<jchar> units(size / 2);
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<jchar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return env->NewString(units.data(), static_cast<jsize>(units.size()));
}
