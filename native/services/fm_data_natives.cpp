// FMData natives: FileMaker data values read and written as text, numbers,
// timestamps, times and containers.
#include "jni_support.h"
#include "log.h"

#include <memory>
#include <new>

namespace services {
namespace {

// The precision given to every temporary number this file creates.
constexpr int32_t kFixPtPrecision = 16;
// Texts up to this many units are read without a heap allocation.
constexpr uint32_t kStackTextUnits = 1024;

// Readers take a const view of the handle, while writers use mutableData on the same handle.
const FMData *data(jlong handle) { return fromHandle<const FMData>(handle); }
FMData *mutableData(jlong handle) { return fromHandle<FMData>(handle); }

// A temporary number, deleted at the end of the native.
struct ScopedNumber {
  // A new number starts at 0; tying its delete to scope means no early return can leak it.
  explicit ScopedNumber(fm::Calls &calls) : calls(calls), number(calls.fixPtConstructor1(0, kFixPtPrecision)) {}
  ScopedNumber(fm::Calls &calls, int32_t value) : ScopedNumber(calls) { calls.fixPtAssignInt(number, value); }
  ~ScopedNumber() { calls.fixPtDelete(number); }
  ScopedNumber(const ScopedNumber &) = delete;
  ScopedNumber &operator=(const ScopedNumber &) = delete;
  // Holds a reference to the calls object, so it is declared after the NativeCalls in each native
  // and destroyed before it.
  fm::Calls &calls;
  FMFixPt *number;
};

// Same scoped pattern for a temporary date-time, deleted through the same calls object.
struct ScopedDateTime {
  explicit ScopedDateTime(fm::Calls &calls) : calls(calls), dateTime(calls.dateTimeConstructor1()) {}
  ~ScopedDateTime() { calls.dateTimeDelete(dateTime); }
  ScopedDateTime(const ScopedDateTime &) = delete;
  ScopedDateTime &operator=(const ScopedDateTime &) = delete;
  fm::Calls &calls;
  FMDateTime *dateTime;
};

// The buffer must hold at least length units; the whole text is copied from unit 0, and a failed
// copy answers null.
jstring newString(JNIEnv *env, fm::Calls &fm, const FMText *text, uint32_t length, jchar *buffer) {
  fm.textGetUnicode(text, reinterpret_cast<FMUniChar *>(buffer), 0, length);
  return fm.failed() ? nullptr : env->NewString(buffer, static_cast<jsize>(length));
}

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1createEmptyData(JNIEnv *env, jobject) {
  NativeCalls fm(env);
  return toHandle(listed(nativeObjects().data, fm.dataConstructor1()));
}

PLINTH_NATIVE jint JNICALL Java_com_kivro_plinth_types_FMData__1getNativeType(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  return fm.dataGetNativeType(data(handle));
}

PLINTH_NATIVE jboolean JNICALL Java_com_kivro_plinth_types_FMData__1isEmpty(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  return fm.dataIsEmpty(data(handle)) ? JNI_TRUE : JNI_FALSE;
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setStringData(JNIEnv *env, jobject, jlong handle,
                                                                             jstring string) {
  NativeCalls fm(env);
  ScopedText text(env, fm, string);
  FMData *value = mutableData(handle);
  // The value keeps its own locale and is stored with the text type kDTText.
  fm.dataSetAsText(value, text.get(), fm.dataGetLocale(value), kDTText);
}

PLINTH_NATIVE jstring JNICALL Java_com_kivro_plinth_types_FMData__1getStringData(JNIEnv *env, jobject,
                                                                                jlong handle) {
  NativeCalls fm(env);
  const FMText *text = fm.dataGetAsText(data(handle));
  // A failed call and a null text are told apart: only the null text is logged.
  if (fm.failed()) {
    return nullptr;
  }
  if (text == nullptr) {
    host::log("data->GetAsText() returned NULL, data might be too large to retrieve\n");
    return nullptr;
  }
  const uint32_t length = fm.textGetSize(text);
  // Texts of up to 1024 units use a stack buffer of 2 KB; longer ones go to the heap.
  if (length <= kStackTextUnits) {
    jchar buffer[kStackTextUnits];
    return newString(env, fm, text, length, buffer);
  }
  // nothrow new answers null instead of throwing, and a failure then answers an error string
  // rather than null.
  std::unique_ptr<jchar[]> buffer(new (std::nothrow) jchar[length]);
  // The length must also fit the jsize that NewString takes.
  if (!buffer || length > static_cast<uint32_t>(INT32_MAX)) {
    host::log("Out of memory trying to get text data from FileMaker of size %d\n", static_cast<int>(length));
    return env->NewStringUTF("ERROR out of memory");
  }
  return newString(env, fm, text, length, buffer.get());
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getLongData(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  // FileMaker's 32-bit integer reading: the hosted converters rely on its limits.
  return static_cast<jlong>(fm.fixPtAsLong(fm.dataGetAsNumber(data(handle))));
}

PLINTH_NATIVE jdouble JNICALL Java_com_kivro_plinth_types_FMData__1getDoubleData(JNIEnv *env, jobject,
                                                                                jlong handle) {
  NativeCalls fm(env);
  return fm.fixPtAsFloat(fm.dataGetAsNumber(data(handle)));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setDateValue(JNIEnv *env, jobject, jlong handle,
                                                                            jint year, jint month, jint day,
                                                                            jint hour, jint minute, jint second) {
  NativeCalls fm(env);
  ScopedDateTime dateTime(fm);
  // The numbers are declared after dateTime, so they are deleted before it when the native
  // returns.
  ScopedNumber yearNumber(fm, year), monthNumber(fm, month), dayNumber(fm, day);
  fm.dateTimeSetNormalizedDate2(dateTime.dateTime, yearNumber.number, monthNumber.number, dayNumber.number);
  // The time is set after the date, with the hour as 64 bits, minute and second as 16 bits, and a
  // fraction of 0.
  fm.dateTimeSetNormalizedTime1(dateTime.dateTime, static_cast<int64_t>(hour), static_cast<int16_t>(minute),
                                static_cast<int16_t>(second), 0);
  fm.dataSetAsTimeStamp(mutableData(handle), dateTime.dateTime);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getDateTimeValue(JNIEnv *env, jobject,
                                                                                 jlong handle) {
  NativeCalls fm(env);
  const FMData *value = data(handle);
  // An empty value answers 0 without asking for a timestamp.
  if (fm.dataIsEmpty(value)) {
    return 0;
  }
  const FMDateTime *stamp = fm.dataGetAsTimeStamp(value);
  // The days are widened before multiplying so that large day counts do not overflow 32 bits: 2
  // days and 3600 seconds give 172800 + 3600 = 176400.
  int64_t seconds = static_cast<int64_t>(fm.dateTimeGetDaysSinceEpoch(stamp)) * 86400;
  ScopedNumber sinceMidnight(fm);
  fm.dateTimeGetSecsSinceMidnight(stamp, sinceMidnight.number);
  return seconds + fm.fixPtAsLong64(sinceMidnight.number);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getDateValue(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  ScopedNumber seconds(fm);
  fm.dateTimeGetSecondsSinceEpoch(fm.dataGetAsTimeStamp(data(handle)), seconds.number);
  return static_cast<jlong>(fm.fixPtAsLong64(seconds.number)); // about 63 billion today: past 32 bits
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setTimeValue(JNIEnv *env, jobject, jlong handle,
                                                                            jlong secondsSinceMidnight) {
  NativeCalls fm(env);
  // The seconds are narrowed to 32 bits before they become a number.
  ScopedNumber seconds(fm, static_cast<int32_t>(secondsSinceMidnight));
  ScopedDateTime dateTime(fm);
  fm.dateTimeSetSecsSinceMidnight(dateTime.dateTime, seconds.number);
  fm.dataSetAsTime(mutableData(handle), dateTime.dateTime);
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getTimeValue(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  ScopedNumber seconds(fm);
  fm.dateTimeGetSecsSinceMidnight(fm.dataGetAsDate(data(handle)), seconds.number);
  return static_cast<jlong>(fm.fixPtAsLong64(seconds.number));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getFMText(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  // The text handle goes to Java as returned and is not recorded in nativeObjects.
  return toHandle(fm.dataGetAsText(data(handle)));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_types_FMData__1getFMBinary(JNIEnv *env, jobject, jlong handle) {
  NativeCalls fm(env);
  const FMBinaryData *source = fm.dataGetBinaryData(data(handle));
  if (fm.failed()) {
    return 0;
  }
  // Java gets its own binary: a copy of the container's data, or an empty binary when there is
  // none. It is recorded in nativeObjects().binaries.
  FMBinaryData *copy = source != nullptr ? fm.binaryConstructor2(source) : fm.binaryConstructor1();
  return toHandle(listed(nativeObjects().binaries, copy));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_types_FMData__1setFMBinary(JNIEnv *env, jobject, jlong handle,
                                                                           jlong binary) {
  NativeCalls fm(env);
  fm.dataSetBinaryData(mutableData(handle), fromHandle<const FMBinaryData>(binary), true);
}
