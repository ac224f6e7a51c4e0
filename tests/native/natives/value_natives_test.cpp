// The data value, text, style and container natives, called with a real JNI
// environment over the FileMaker stand-in.
#include "../fm_test_call.h"
#include "exported_natives.h"
#include "jvm_session.h"
#include "../host/test_support.h"

#include "objects/handles.h"
#include "objects/live_objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using namespace natives_testing;

namespace {

// Handles passed to the natives are object addresses widened to jlong; objectAt turns a handle
// back so a test can look at the fmhost object itself.
jlong handleOf(const void *object) { return static_cast<jlong>(reinterpret_cast<intptr_t>(object)); }
template <class T> T *objectAt(jlong handle) { return reinterpret_cast<T *>(static_cast<intptr_t>(handle)); }

// Each test gets a data value made through FM_Data_Constructor1, so the natives never list it;
// TearDown frees the listed objects first, then deletes that value itself.
class ValueNatives : public ::testing::Test {
protected:
  void SetUp() override {
    env = jniEnv();
    value = fmCall(FM_Data_Constructor1); // a value of FileMaker's own, never listed
  }
  void TearDown() override {
    // Freeing the listed objects here keeps any one test's objects out of the next test's live
    // counts.
    Java_com_kivro_plinth_PluginBridge__1clearMemory(env, nullptr);
    fmCall(FM_Data_Delete, value);
  }
  // Reads a value back as text through the natives; units throws if the native returned null.
  std::u16string textOf(jlong data) { return units(Java_com_kivro_plinth_types_FMData__1getStringData(env, nullptr, data)); }

  // The log lines are kept per test, so each test can read back only the lines it caused.
  testing_support::IsolatedEnvironment isolated; // the natives' log lines stay in here
  JNIEnv *env = nullptr;
  FMData *value = nullptr;
};

TEST_F(ValueNatives, TextRoundTripsAtEveryLengthAndStopsAtTheFirstZero) {
  const jlong data = handleOf(value);
  // Lengths 0, 1, 1024, 1025 and 70000 cover empty text, one unit, either side of 1024 and a
  // length past 16 bits.
  for (size_t length : {size_t{0}, size_t{1}, size_t{1024}, size_t{1025}, size_t{70000}}) {
    std::u16string text;
    for (size_t i = 0; i < length; ++i) {
      // Every third unit, index 0 included, is a carriage return, so CR must survive the round
      // trip; the rest cycle through a to z.
      text += static_cast<char16_t>(i % 3 == 0 ? u'\r' : u'a' + i % 26);
    }
    Java_com_kivro_plinth_types_FMData__1setStringData(env, nullptr, data, javaString(text));
    EXPECT_EQ(textOf(data), text) << "length " << length;
    EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getNativeType(env, nullptr, data), kDTText);
  }
  // The zero in "ab\0cd" ends the stored text, so only "ab" comes back.
  Java_com_kivro_plinth_types_FMData__1setStringData(env, nullptr, data, javaString(std::u16string(u"ab\0cd", 5)));
  EXPECT_EQ(textOf(data), u"ab");
  // createText stops at the zero too, leaving a one-unit text.
  const jlong created = Java_com_kivro_plinth_types_FMText__1createText(env, nullptr, javaString(std::u16string(u"x\0y", 3)));
  EXPECT_EQ(Java_com_kivro_plinth_types_FMText__1getTextLength(env, nullptr, created), 1);
  const jlong empty = Java_com_kivro_plinth_types_FMText__1createText(env, nullptr, javaString(u""));
  EXPECT_EQ(Java_com_kivro_plinth_types_FMText__1getTextLength(env, nullptr, empty), 0);
  // A value FileMaker cannot render as text reads as a null string, with a log line.
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getStringData(env, nullptr, 0), nullptr);
  // Exactly one log line is expected: the one written by the null read just above.
  EXPECT_EQ(testing_support::messages(testing_support::readFile(isolated.profileLogFolder() + "miscellaneous.log")),
            std::vector<std::string>{"data->GetAsText() returned NULL, data might be too large to retrieve"});
}

TEST_F(ValueNatives, NumbersComeBackAsSigned32BitValues) {
  struct Case {
    std::u16string text;
    jlong asLong;
    jdouble asDouble;
  };
  // "-5.75" checks truncation toward zero, the two 4e9 cases check clamping at each end of the
  // 32-bit range, and empty text checks that both reads give 0.
  const Case cases[] = {{u"-5.75", -5, -5.75},
                        {u"4000000000", INT32_MAX, 4e9},
                        {u"-4000000000", INT32_MIN, -4e9},
                        {u"", 0, 0.0}};
  for (const Case &c : cases) {
    Java_com_kivro_plinth_types_FMData__1setStringData(env, nullptr, handleOf(value), javaString(c.text));
    EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getLongData(env, nullptr, handleOf(value)), c.asLong);
    EXPECT_DOUBLE_EQ(Java_com_kivro_plinth_types_FMData__1getDoubleData(env, nullptr, handleOf(value)), c.asDouble);
  }
}

TEST_F(ValueNatives, TimestampsCountSecondsFromFileMakersEpochAndEmptyIsZero) {
  const jlong data = handleOf(value);
  // A fresh value holds no timestamp and reads as 0.
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getDateTimeValue(env, nullptr, data), 0);

  // 13:45:59 adds 13 * 3600 + 45 * 60 + 59 = 49559 seconds to the start of the day.
  Java_com_kivro_plinth_types_FMData__1setDateValue(env, nullptr, data, 2021, 3, 14, 13, 45, 59);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getNativeType(env, nullptr, data), kDTTimeStamp);
  // 14 March 2021 is day 737863 when 1 January of year 1 is day 1.
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getDateTimeValue(env, nullptr, data),
            737863LL * 86400 + 13 * 3600 + 45 * 60 + 59);
  // The seconds since the epoch pass 32 bits: they are read as a 64-bit number.
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getDateValue(env, nullptr, data),
            737863LL * 86400 + 13 * 3600 + 45 * 60 + 59);
  // Midnight on day 1 of year 1 reads as 86400, one whole day, because days are counted from 1.
  Java_com_kivro_plinth_types_FMData__1setDateValue(env, nullptr, data, 1, 1, 1, 0, 0, 0);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getDateTimeValue(env, nullptr, data), 86400);
  // Seven more seconds give 86407, read through getDateValue this time.
  Java_com_kivro_plinth_types_FMData__1setDateValue(env, nullptr, data, 1, 1, 1, 0, 0, 7);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getDateValue(env, nullptr, data), 86407);

  // 49559 seconds is 13:45:59; setting a time turns the value into kDTTime.
  Java_com_kivro_plinth_types_FMData__1setTimeValue(env, nullptr, data, 49559);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getNativeType(env, nullptr, data), kDTTime);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getTimeValue(env, nullptr, data), 49559);
}

TEST_F(ValueNatives, CharArraysMoveUnitsUnchangedWithinTheGivenRange) {
  const jlong text = Java_com_kivro_plinth_types_FMText__1createEmptyText(env, nullptr);
  // Seven units with CR, LF and a zero inside, to check that the copy changes none of them.
  const std::u16string source(u"xx\r\n\0yz", 7);
  jcharArray chars = env->NewCharArray(7);
  env->SetCharArrayRegion(chars, 0, 7, reinterpret_cast<const jchar *>(source.data()));
  // Offset 2 and count 4 take units 2 to 5, "\r\n\0y", from the array.
  Java_com_kivro_plinth_types_FMText__1appendCharArray(env, nullptr, text, chars, 2, 4);
  EXPECT_EQ(objectAt<fmhost::Text>(text)->units(), std::u16string(u"\r\n\0y", 4)) << "CR, LF and zero kept";

  // Appending "AB" brings the text to 6 units.
  Java_com_kivro_plinth_types_FMText_jni_1appendText(env, nullptr, text,
                                                      Java_com_kivro_plinth_types_FMText__1createText(env, nullptr, javaString(u"AB")));
  EXPECT_EQ(Java_com_kivro_plinth_types_FMText__1getTextLength(env, nullptr, text), 6);

  jcharArray destination = env->NewCharArray(6);
  const std::u16string filler(6, u'#');
  // The '#' filler shows which array slots the copy touches: only indices 2 to 4 should change.
  env->SetCharArrayRegion(destination, 0, 6, reinterpret_cast<const jchar *>(filler.data()));
  Java_com_kivro_plinth_types_FMText__1getCharArray(env, nullptr, text, 3, destination, 2, 3);
  std::u16string read(6, u'?');
  env->GetCharArrayRegion(destination, 0, 6, reinterpret_cast<jchar *>(read.data()));
  EXPECT_EQ(read, u"##yAB#");

  // writeToData keeps the zero unit that setStringData would have cut at.
  Java_com_kivro_plinth_types_FMText__1writeToData(env, nullptr, text, handleOf(value));
  EXPECT_EQ(textOf(handleOf(value)), std::u16string(u"\r\n\0yAB", 6));
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getNativeType(env, nullptr, handleOf(value)), kDTText);
}

TEST_F(ValueNatives, ArrayRangesOutsideTheArrayAreRefused) {
  const jlong text = Java_com_kivro_plinth_types_FMText__1createText(env, nullptr, javaString(u"abc"));
  jcharArray chars = env->NewCharArray(6);
  const std::u16string filler(6, u'#');
  env->SetCharArrayRegion(chars, 0, 6, reinterpret_cast<const jchar *>(filler.data()));
  // With six slots, {4,3} runs one past the end, {0,7} is one too long, the negatives are invalid
  // and {INT_MAX,1} overflows offset plus count.
  const std::pair<jint, jint> ranges[] = {{4, 3}, {0, 7}, {-1, 2}, {2, -1}, {INT_MAX, 1}};
  for (const auto &[offset, count] : ranges) {
    Java_com_kivro_plinth_types_FMText__1appendCharArray(env, nullptr, text, chars, offset, count);
    Java_com_kivro_plinth_types_FMText__1getCharArray(env, nullptr, text, 0, chars, offset, count);
  }
  EXPECT_EQ(objectAt<fmhost::Text>(text)->units(), u"abc");
  std::u16string read(6, u'?');
  env->GetCharArrayRegion(chars, 0, 6, reinterpret_cast<jchar *>(read.data()));
  EXPECT_EQ(read, filler);

  const jlong binary = Java_com_kivro_plinth_types_FMBinary__1createBinary(env, nullptr);
  jbyteArray bytes = env->NewByteArray(4);
  const jbyte four[] = {1, 2, 3, 4};
  env->SetByteArrayRegion(bytes, 0, 4, four);
  // A count of 5 over a four-byte array adds no stream, so the count stays 0.
  Java_com_kivro_plinth_types_FMBinary__1addStream(env, nullptr, binary, javaString(u"FILE"), 5, bytes);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMBinary__1getStreamCount(env, nullptr, binary), 0);
  // These two calls add FILE and JPEG streams of four bytes each.
  Java_com_kivro_plinth_types_FMBinary__1addStream(env, nullptr, binary, javaString(u"FILE"), 4, bytes);
  Java_com_kivro_plinth_types_FMBinary__1addStream(env, nullptr, binary, javaString(u"JPEG"), 4, bytes);
  jbyteArray small = env->NewByteArray(3);
  const jbyte zeros[] = {0, 0, 0};
  env->SetByteArrayRegion(small, 0, 3, zeros);
  // Four bytes from stream 0 cannot fit the three-byte array, so the zeros must stay.
  Java_com_kivro_plinth_types_FMBinary__1getData(env, nullptr, binary, 0, 0, 4, small);
  jbyte got[3];
  env->GetByteArrayRegion(small, 0, 3, got);
  EXPECT_EQ(std::vector<jbyte>(got, got + 3), (std::vector<jbyte>{0, 0, 0})) << "four bytes never go into three";
}

TEST_F(ValueNatives, StylesSetAndReadTheirPartsAndRunsFollowTheText) {
  const jlong style = Java_com_kivro_plinth_types_FMCharacterStyle__1createCharacterStyle(env, nullptr);
  // 256 | 512 = 768, the face read back below.
  Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setface(env, nullptr, style, 256 | 512);
  Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontID(env, nullptr, style, 7);
  Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontSize(env, nullptr, style, 14);
  // Each colour part keeps its low 8 bits: 300 becomes 44 and -1 becomes 255, as the stored Color
  // shows.
  Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setColor(env, nullptr, style, 300, -1, 0, 255);
  EXPECT_EQ(objectAt<fmhost::CharacterStyle>(style)->color, (fmhost::Color{44, 255, 0, 255}));
  EXPECT_EQ(Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getColor(env, nullptr, style), 0);

  const jlong text = Java_com_kivro_plinth_types_FMText__1createText(env, nullptr, javaString(u"Hello world"));
  // Start 6 and length 5 style "world" in "Hello world".
  Java_com_kivro_plinth_types_FMText_jni_1setStyle(env, nullptr, text, style, 6, 5);
  // Position 7 lies inside the styled run, so the style read back has face 768, font 7 and size
  // 14.
  const jlong inRun = Java_com_kivro_plinth_types_FMText_jni_1getStyle(env, nullptr, text, 7);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFace(env, nullptr, inRun), 768);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontID(env, nullptr, inRun), 7);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontSize(env, nullptr, inRun), 14);
  // Position 0 lies before the run and reads face 0.
  const jlong before = Java_com_kivro_plinth_types_FMText_jni_1getStyle(env, nullptr, text, 0);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFace(env, nullptr, before), 0);
  const jlong fallback = Java_com_kivro_plinth_types_FMText_jni_1getDefaultStyle(env, nullptr, text);
  EXPECT_EQ(*objectAt<fmhost::CharacterStyle>(fallback), fmhost::Text::defaultStyle());

  // 16-bit values come back without sign.
  Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setface(env, nullptr, style, 0xFFFF);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFace(env, nullptr, style), 0xFFFF);
}

TEST_F(ValueNatives, ContainerStreamsKeepTypeBytesAndOrder) {
  const jlong binary = Java_com_kivro_plinth_types_FMBinary__1createBinary(env, nullptr);
  jbyteArray jpeg = env->NewByteArray(5);
  const jbyte jpegBytes[] = {1, 2, 3, 4, 5};
  env->SetByteArrayRegion(jpeg, 0, 5, jpegBytes);
  // Only the first 3 of the 5 bytes are stored.
  Java_com_kivro_plinth_types_FMBinary__1addStream(env, nullptr, binary, javaString(u"JPEG"), 3, jpeg);
  // "h\u00E9" in UTF-16 with the low byte first, and one odd byte that is no unit.
  jbyteArray utf16 = env->NewByteArray(5);
  const jbyte utf16Bytes[] = {'h', 0, static_cast<jbyte>(0xE9), 0, 'z'};
  env->SetByteArrayRegion(utf16, 0, 5, utf16Bytes);
  Java_com_kivro_plinth_types_FMBinary__1addStream(env, nullptr, binary, javaString(u"UTXT"), 5, utf16);

  // The container is read through objectAt to check its stored type code and bytes without the
  // natives.
  const fmhost::Container &container = *objectAt<fmhost::Container>(binary);
  ASSERT_EQ(container.count(), 2);
  EXPECT_EQ(container.streams()[0].type.code, 0x4A504547u) << "J most significant, G least";
  EXPECT_EQ(container.streams()[0].bytes, (std::vector<uint8_t>{1, 2, 3})) << "only the first count bytes";
  EXPECT_EQ(Java_com_kivro_plinth_types_FMBinary__1getStreamCount(env, nullptr, binary), 2);
  // 3 bytes of JPEG plus 5 of UTXT give 8.
  EXPECT_EQ(Java_com_kivro_plinth_types_FMBinary__1getTotalSize(env, nullptr, binary), 8);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMBinary__1getSize(env, nullptr, binary, 1), 5);
  EXPECT_EQ(units(Java_com_kivro_plinth_types_FMBinary__1getTypeForIndex(env, nullptr, binary, 0)), u"JPEG");
  EXPECT_EQ(units(Java_com_kivro_plinth_types_FMBinary__1getUnicodeString(env, nullptr, binary, 1)), u"h\u00E9");

  jbyteArray destination = env->NewByteArray(4);
  const jbyte filler[] = {9, 9, 9, 9};
  env->SetByteArrayRegion(destination, 0, 4, filler);
  // Stream 0, offset 1, count 2 puts {2, 3} at the start of the array and leaves the other two 9s.
  Java_com_kivro_plinth_types_FMBinary__1getData(env, nullptr, binary, 0, 1, 2, destination);
  jbyte read[4];
  env->GetByteArrayRegion(destination, 0, 4, read);
  EXPECT_EQ(std::vector<jbyte>(read, read + 4), (std::vector<jbyte>{2, 3, 9, 9}));
  // A negative offset is refused here, before FileMaker reads it as a huge unsigned one.
  Java_com_kivro_plinth_types_FMBinary__1getData(env, nullptr, binary, 0, -1, 2, destination);
  // The native leaves a pending Java exception rather than an error code; it is cleared before
  // IsInstanceOf and FindClass, which may not run while one is pending.
  jthrowable refused = env->ExceptionOccurred();
  ASSERT_NE(refused, nullptr);
  env->ExceptionClear();
  EXPECT_TRUE(env->IsInstanceOf(refused, env->FindClass("java/lang/IllegalArgumentException")));
  // The refused call left the array exactly as the earlier read wrote it.
  env->GetByteArrayRegion(destination, 0, 4, read);
  EXPECT_EQ(std::vector<jbyte>(read, read + 4), (std::vector<jbyte>{2, 3, 9, 9}));

  // Through a data value and back: a copy of its own with the same streams.
  Java_com_kivro_plinth_types_FMData__1setFMBinary(env, nullptr, handleOf(value), binary);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getNativeType(env, nullptr, handleOf(value)), kDTBinary);
  const jlong copy = Java_com_kivro_plinth_types_FMData__1getFMBinary(env, nullptr, handleOf(value));
  EXPECT_NE(copy, binary);
  EXPECT_EQ(*objectAt<fmhost::Container>(copy), container);

  // Removing JPEG moves UTXT up to index 0.
  Java_com_kivro_plinth_types_FMBinary__1removeStream(env, nullptr, binary, javaString(u"JPEG"));
  EXPECT_EQ(units(Java_com_kivro_plinth_types_FMBinary__1getTypeForIndex(env, nullptr, binary, 0)), u"UTXT");
  Java_com_kivro_plinth_types_FMBinary__1removeAllStreams(env, nullptr, binary);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMBinary__1getStreamCount(env, nullptr, binary), 0);
}

TEST_F(ValueNatives, ClearMemoryDeletesEveryListedObjectAndNothingElse) {
  using fmhost::ObjectKind;
  const size_t baseline = fmhost::totalLiveCount(); // the test's own value
  // Eight objects get listed below: two texts, one data value, two containers (one new, one copied
  // from the value) and three styles (one made, one from getStyle, one default).
  const jlong text = Java_com_kivro_plinth_types_FMText__1createText(env, nullptr, javaString(u"abc"));
  Java_com_kivro_plinth_types_FMText__1createEmptyText(env, nullptr);
  Java_com_kivro_plinth_types_FMData__1createEmptyData(env, nullptr);
  Java_com_kivro_plinth_types_FMBinary__1createBinary(env, nullptr);
  Java_com_kivro_plinth_types_FMData__1getFMBinary(env, nullptr, handleOf(value));
  const jlong style = Java_com_kivro_plinth_types_FMCharacterStyle__1createCharacterStyle(env, nullptr);
  Java_com_kivro_plinth_types_FMText_jni_1getStyle(env, nullptr, text, 1);
  Java_com_kivro_plinth_types_FMText_jni_1getDefaultStyle(env, nullptr, text);
  // Natives that only use temporary objects leave none behind.
  Java_com_kivro_plinth_types_FMData__1setStringData(env, nullptr, handleOf(value), javaString(u"1"));
  Java_com_kivro_plinth_types_FMData__1setDateValue(env, nullptr, handleOf(value), 2000, 1, 2, 3, 4, 5);
  Java_com_kivro_plinth_types_FMData__1getDateTimeValue(env, nullptr, handleOf(value));
  Java_com_kivro_plinth_types_FMData__1setTimeValue(env, nullptr, handleOf(value), 10);
  Java_com_kivro_plinth_types_FMData__1getTimeValue(env, nullptr, handleOf(value));
  Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setColor(env, nullptr, style, 1, 2, 3, 4);
  EXPECT_EQ(fmhost::liveCount(ObjectKind::Text), 2u);
  EXPECT_EQ(fmhost::liveCount(ObjectKind::Style), 3u);
  EXPECT_EQ(fmhost::liveCount(ObjectKind::Binary), 2u);
  // Two data values: the one from createEmptyData and the fixture's own.
  EXPECT_EQ(fmhost::liveCount(ObjectKind::Data), 2u);
  EXPECT_EQ(fmhost::totalLiveCount(), baseline + 8) << "no temporary number, date-time or colour left";

  // All eight listed objects are freed, and refusedDeleteCount staying 0 shows that none was
  // deleted twice.
  Java_com_kivro_plinth_PluginBridge__1clearMemory(env, nullptr);
  EXPECT_EQ(fmhost::totalLiveCount(), baseline);
  EXPECT_EQ(fmhost::refusedDeleteCount(), 0u);
  EXPECT_EQ(Java_com_kivro_plinth_types_FMData__1getTimeValue(env, nullptr, handleOf(value)), 10) << "FileMaker's own value stays";
  // A second call finds an empty list and frees nothing.
  Java_com_kivro_plinth_PluginBridge__1clearMemory(env, nullptr);
  EXPECT_EQ(fmhost::totalLiveCount(), baseline);
}

// Plug-in threads make values while FileMaker's thread clears memory between
// calls: FileMaker's thread frees only its own, so no value is freed while its
// thread still uses it, and each is deleted exactly once.
TEST_F(ValueNatives, ValuesMadeOnManyThreadsWhileMemoryIsClearedAreEachDeletedOnce) {
  const size_t baseline = fmhost::totalLiveCount();
  std::atomic<bool> done{false};
  std::vector<std::thread> makers;
  for (int t = 0; t < 4; ++t) {
    // Each maker thread attaches itself, makes four objects per round for 2000 rounds, then clears
    // its own list and detaches.
    makers.emplace_back([&] {
      JNIEnv *threadEnv = jniEnv();
      for (int i = 0; i < 2000; ++i) {
        // Each round's local frame releases the jstring made by javaString, so 2000 rounds do not
        // pile up local references.
        threadEnv->PushLocalFrame(8);
        Java_com_kivro_plinth_types_FMText__1createText(threadEnv, nullptr, javaString(u"made elsewhere"));
        Java_com_kivro_plinth_types_FMData__1createEmptyData(threadEnv, nullptr);
        Java_com_kivro_plinth_types_FMBinary__1createBinary(threadEnv, nullptr);
        Java_com_kivro_plinth_types_FMCharacterStyle__1createCharacterStyle(threadEnv, nullptr);
        threadEnv->PopLocalFrame(nullptr);
      }
      Java_com_kivro_plinth_PluginBridge__1clearMemory(threadEnv, nullptr); // the thread's work is done
      detachJniEnv();
    });
  }
  // This thread calls clearMemory without pause until done is set, which happens only after every
  // maker has joined, so its calls overlap all the makers' work.
  std::thread filemaker([&] {
    JNIEnv *threadEnv = jniEnv();
    while (!done.load()) {
      Java_com_kivro_plinth_PluginBridge__1clearMemory(threadEnv, nullptr);
    }
    detachJniEnv();
  });
  for (std::thread &maker : makers) {
    maker.join();
  }
  done = true;
  filemaker.join();
  // Once both kinds of thread have finished, every object the makers listed has been freed, and
  // none twice.
  EXPECT_EQ(fmhost::totalLiveCount(), baseline);
  EXPECT_EQ(fmhost::refusedDeleteCount(), 0u) << "no object deleted twice";
}

} // namespace
