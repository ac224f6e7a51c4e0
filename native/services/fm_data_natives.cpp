// FMData natives: FileMaker data values read and written as text, numbers,
// timestamps, times and containers.
#include "jni_support.h"
#include "log.h"

#include <memory>
#include <new>

namespace services {
namespace {

constexpr int32_t kFixPtPrecision = 16;
// Texts up to this many units are read without a heap allocation.
constexpr uint32_t kStackTextUnits = 1024;

const FMData *data(jlong handle) { return fromHandle<const FMData>(handle); }
FMData *mutableData(jlong handle) { return fromHandle<FMData>(handle); }

// A temporary number, deleted at the end of the native.
struct ScopedNumber {
  ScopedNumber() : number(FM_FixPt_Constructor1(0, kFixPtPrecision)) {}
  explicit ScopedNumber(int32_t value) : ScopedNumber() { FM_FixPt_AssignInt(number, value); }
  ~ScopedNumber() { FM_FixPt_Delete(number); }
  ScopedNumber(const ScopedNumber &) = delete;
  ScopedNumber &operator=(const ScopedNumber &) = delete;
  FMFixPt *number;
};

struct ScopedDateTime {
  ScopedDateTime() : dateTime(FM_DateTime_Constructor1()) {}
  ~ScopedDateTime() { FM_DateTime_Delete(dateTime); }
  ScopedDateTime(const ScopedDateTime &) = delete;
  ScopedDateTime &operator=(const ScopedDateTime &) = delete;
  FMDateTime *dateTime;
};

jstring newString(JNIEnv *env, const FMText *text, uint32_t length, jchar *buffer) {
  FM_Text_GetUnicode(text, reinterpret_cast<FMUniChar *>(buffer), 0, length);
  return env->NewString(buffer, static_cast<jsize>(length));
}

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1createEmptyData(JNIEnv *, jobject) {
  FMData *value = FM_Data_Constructor1();
  nativeObjects().data.push_back(value);
  return toHandle(value);
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMData__1getNativeType(JNIEnv *, jobject, jlong handle) {
  return FM_Data_GetNativeType(data(handle));
}

PLINTH_NATIVE jboolean JNICALL Java_com_kivro_plinth_types_FMData__1isEmpty(JNIEnv *, jobject, jlong handle) {
  return FM_Data_IsEmpty(data(handle)) ? JNI_TRUE : JNI_FALSE;
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setStringData(JNIEnv *env, jobject, jlong handle,
                                                                             jstring string) {
  ScopedText text(env, string);
  FMData *value = mutableData(handle);
  FM_Data_SetAsText(value, text.get(), FM_Data_GetLocale(value), kDTText);
}

PLINTH_NATIVE jstring JNICALL Java_com_kivro_plinth_types_FMData__1getStringData(JNIEnv *env, jobject,
                                                                                jlong handle) {
  const FMText *text = FM_Data_GetAsText(data(handle));
  if (text == nullptr) {
    host::log("data->GetAsText() returned NULL, data might be too large to retrieve\n");
    return nullptr;
  }
  const uint32_t length = FM_Text_GetSize(text);
  if (length <= kStackTextUnits) {
    jchar buffer[kStackTextUnits];
    return newString(env, text, length, buffer);
  }
  std::unique_ptr<jchar[]> buffer(new (std::nothrow) jchar[length]);
  if (!buffer || length > static_cast<uint32_t>(INT32_MAX)) {
    host::log("Out of memory trying to get text data from FileMaker of size %d\n", static_cast<int>(length));
    return env->NewStringUTF("ERROR out of memory");
  }
  return newString(env, text, length, buffer.get());
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getLongData(JNIEnv *, jobject, jlong handle) {
  return static_cast<jlong>(FM_FixPt_AsLong(FM_Data_GetAsNumber(data(handle))));
}

PLINTH_NATIVE jdouble JNICALL Java_com_kivro_plinth_types_FMData__1getDoubleData(JNIEnv *, jobject, jlong handle) {
  return FM_FixPt_AsFloat(FM_Data_GetAsNumber(data(handle)));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setDateValue(JNIEnv *, jobject, jlong handle,
                                                                            jint year, jint month, jint day,
                                                                            jint hour, jint minute, jint second) {
  ScopedDateTime dateTime;
  ScopedNumber yearNumber(year), monthNumber(month), dayNumber(day);
  FM_DateTime_SetNormalizedDate2(dateTime.dateTime, yearNumber.number, monthNumber.number, dayNumber.number);
  FM_DateTime_SetNormalizedTime1(dateTime.dateTime, static_cast<int64_t>(hour), static_cast<int16_t>(minute),
                                 static_cast<int16_t>(second), 0);
  FM_Data_SetAsTimeStamp(mutableData(handle), dateTime.dateTime);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getDateTimeValue(JNIEnv *, jobject, jlong handle) {
  const FMData *value = data(handle);
  if (FM_Data_IsEmpty(value)) {
    return 0;
  }
  const FMDateTime *stamp = FM_Data_GetAsTimeStamp(value);
  int64_t seconds = static_cast<int64_t>(FM_DateTime_GetDaysSinceEpoch(stamp)) * 86400;
  ScopedNumber sinceMidnight;
  FM_DateTime_GetSecsSinceMidnight(stamp, sinceMidnight.number);
  return seconds + static_cast<int64_t>(FM_FixPt_AsLong(sinceMidnight.number));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getDateValue(JNIEnv *, jobject, jlong handle) {
  ScopedNumber seconds;
  FM_DateTime_GetSecondsSinceEpoch(FM_Data_GetAsTimeStamp(data(handle)), seconds.number);
  return static_cast<jlong>(FM_FixPt_AsLong(seconds.number));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setTimeValue(JNIEnv *, jobject, jlong handle,
                                                                            jlong secondsSinceMidnight) {
  ScopedNumber seconds(static_cast<int32_t>(secondsSinceMidnight));
  ScopedDateTime dateTime;
  FM_DateTime_SetSecsSinceMidnight(dateTime.dateTime, seconds.number);
  FM_Data_SetAsTime(mutableData(handle), dateTime.dateTime);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getTimeValue(JNIEnv *, jobject, jlong handle) {
  ScopedNumber seconds;
  FM_DateTime_GetSecsSinceMidnight(FM_Data_GetAsDate(data(handle)), seconds.number);
  return static_cast<jlong>(FM_FixPt_AsLong(seconds.number));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getFMText(JNIEnv *, jobject, jlong handle) {
  return toHandle(FM_Data_GetAsText(data(handle)));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getFMBinary(JNIEnv *, jobject, jlong handle) {
  const FMBinaryData *source = FM_Data_GetBinaryData(data(handle));
  FMBinaryData *copy = source != nullptr ? FM_BinaryData_Constructor2(source) : FM_BinaryData_Constructor1();
  nativeObjects().binaries.push_back(copy);
  return toHandle(copy);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setFMBinary(JNIEnv *, jobject, jlong handle,
                                                                           jlong binary) {
  FM_Data_SetBinaryData(mutableData(handle), fromHandle<const FMBinaryData>(binary), true);
}
