// The exported natives the tests call directly, declared as the VM binds them.
#pragma once

#include <jni.h>

extern "C" {

// PluginBridge
void Java_com_kivro_plinth_PluginBridge__1registerFunction(JNIEnv *, jobject, jstring, jshort, jstring, jstring,
                                                           jint, jint, jint);
void Java_com_kivro_plinth_PluginBridge__1unregisterFunction(JNIEnv *, jobject, jstring, jshort);
// clearMemory deletes every object the natives listed for the calling thread and leaves values
// made outside the natives alone; a second call in a row frees nothing more.
void Java_com_kivro_plinth_PluginBridge__1clearMemory(JNIEnv *, jclass);

// PluginBridge: windows, the event loop's thread and the clipboard
jlong Java_com_kivro_plinth_PluginBridge__1getFrontWindowReference(JNIEnv *, jclass);
// The jlong is a window reference as returned by getFrontWindowReference; JNI_FALSE disables the
// window and JNI_TRUE enables it again.
void Java_com_kivro_plinth_PluginBridge__1enableWindow(JNIEnv *, jclass, jlong, jboolean);
jboolean Java_com_kivro_plinth_PluginBridge__1setForegroundWindow(JNIEnv *, jclass, jlong);
// The title comes back cut to 255 UTF-16 units: a 300-unit title reads as its first 255.
jstring Java_com_kivro_plinth_PluginBridge__1getWindowTitle(JNIEnv *, jclass, jlong);
// Gives the id of the thread that owns the window; for the main window that is
// fmhost::fileMakerThreadId().
jlong Java_com_kivro_plinth_PluginBridge__1getWindowThreadId(JNIEnv *, jclass, jlong);
jboolean Java_com_kivro_plinth_PluginBridge__1isChildWindow(JNIEnv *, jclass, jlong);
// Gives the calling thread's id, the same number platform::gui::currentThreadId() reports.
jlong Java_com_kivro_plinth_PluginBridge__1getCurrentThreadId(JNIEnv *, jclass);
// Returns six registered format ids; the jshort is the major version and picks the name of the
// fifth, "Mac-XMLO" for 11 and "Mac-XML2" for 12, while the other five do not change.
jintArray Java_com_kivro_plinth_PluginBridge__1getAllClipboardFormatsWin(JNIEnv *, jclass, jshort);
// Lists the format ids now on the clipboard in the order they were set.
jintArray Java_com_kivro_plinth_PluginBridge__1getClipboardFormatsWin(JNIEnv *, jclass);
// A format that is not on the clipboard gives an empty array; three stored bytes came back as an
// eight-byte block padded with zeros.
jbyteArray Java_com_kivro_plinth_PluginBridge__1getClipboardData(JNIEnv *, jclass, jint);
// The jint is the format id and the byte array its content; an empty array still puts the format
// on the clipboard.
void Java_com_kivro_plinth_PluginBridge__1setClipboardData(JNIEnv *, jclass, jint, jbyteArray, jboolean);

// FMData
jlong Java_com_kivro_plinth_types_FMData__1createEmptyData(JNIEnv *, jobject);
// Returns kDTText after setStringData or writeToData, kDTTimeStamp after setDateValue, kDTTime
// after setTimeValue and kDTBinary after setFMBinary.
jint Java_com_kivro_plinth_types_FMData__1getNativeType(JNIEnv *, jobject, jlong);
jboolean Java_com_kivro_plinth_types_FMData__1isEmpty(JNIEnv *, jobject, jlong);
// The string is stored only up to its first zero unit, so "ab\0cd" reads back as "ab".
void Java_com_kivro_plinth_types_FMData__1setStringData(JNIEnv *, jobject, jlong, jstring);
// Returns null, with one line in miscellaneous.log, when the value cannot be rendered as text, as
// for handle 0.
jstring Java_com_kivro_plinth_types_FMData__1getStringData(JNIEnv *, jobject, jlong);
// Truncates toward zero and clamps to the signed 32-bit range: "-5.75" gives -5, "4000000000"
// gives INT32_MAX and empty text gives 0.
jlong Java_com_kivro_plinth_types_FMData__1getLongData(JNIEnv *, jobject, jlong);
// Keeps the full number, so "4000000000" reads as 4e9 here while getLongData clamps it.
jdouble Java_com_kivro_plinth_types_FMData__1getDoubleData(JNIEnv *, jobject, jlong);
// Takes year, month, day, hour, minute and second, and makes the value a timestamp.
void Java_com_kivro_plinth_types_FMData__1setDateValue(JNIEnv *, jobject, jlong, jint, jint, jint, jint, jint, jint);
// Counts seconds with 1 January of year 1 at midnight as 86400, so 14 March 2021 13:45:59 gives
// 737863 * 86400 + 49559; an empty value gives 0.
jlong Java_com_kivro_plinth_types_FMData__1getDateTimeValue(JNIEnv *, jobject, jlong);
jlong Java_com_kivro_plinth_types_FMData__1getDateValue(JNIEnv *, jobject, jlong);
// The jlong is seconds since midnight, so 49559 stands for 13:45:59.
void Java_com_kivro_plinth_types_FMData__1setTimeValue(JNIEnv *, jobject, jlong, jlong);
jlong Java_com_kivro_plinth_types_FMData__1getTimeValue(JNIEnv *, jobject, jlong);
jlong Java_com_kivro_plinth_types_FMData__1getFMText(JNIEnv *, jobject, jlong);
// Returns the handle of a new container copied from the value's, listed for clearMemory.
jlong Java_com_kivro_plinth_types_FMData__1getFMBinary(JNIEnv *, jobject, jlong);
// Stores the container's streams in the data value; later changes to the container do not change
// the data value's copy.
void Java_com_kivro_plinth_types_FMData__1setFMBinary(JNIEnv *, jobject, jlong, jlong);

// FMText
jlong Java_com_kivro_plinth_types_FMText__1createText(JNIEnv *, jobject, jstring);
jlong Java_com_kivro_plinth_types_FMText__1createEmptyText(JNIEnv *, jobject);
// Arguments are text, array, offset and count; the units are appended unchanged, CR, LF and zero
// included, and a range that is negative, runs past the array or overflows appends nothing.
void Java_com_kivro_plinth_types_FMText__1appendCharArray(JNIEnv *, jobject, jlong, jcharArray, jint, jint);
// Copies the whole text into the data value, keeping zero units, which setStringData would cut
// off.
void Java_com_kivro_plinth_types_FMText__1writeToData(JNIEnv *, jobject, jlong, jlong);
void Java_com_kivro_plinth_types_FMText_jni_1appendText(JNIEnv *, jobject, jlong, jlong);
// Arguments are text, style, start and length: 6 and 5 over "Hello world" cover "world".
void Java_com_kivro_plinth_types_FMText_jni_1setStyle(JNIEnv *, jobject, jlong, jlong, jlong, jlong);
// Returns a new style handle for the given position; a position outside every styled run reads
// face 0.
jlong Java_com_kivro_plinth_types_FMText_jni_1getStyle(JNIEnv *, jobject, jlong, jlong);
// The style returned equals fmhost::Text::defaultStyle() field by field.
jlong Java_com_kivro_plinth_types_FMText_jni_1getDefaultStyle(JNIEnv *, jobject, jlong);
// Counts UTF-16 units; createText stops at a zero unit, so "x\0y" has length 1.
jlong Java_com_kivro_plinth_types_FMText__1getTextLength(JNIEnv *, jobject, jlong);
// Arguments are text, start position, array, offset and count: from position 3 of "\r\n\0yAB",
// count 3 writes "yAB" into indices 2 to 4; ranges outside the array write nothing.
void Java_com_kivro_plinth_types_FMText__1getCharArray(JNIEnv *, jobject, jlong, jlong, jcharArray, jint, jint);

// FMCharacterStyle
jlong Java_com_kivro_plinth_types_FMCharacterStyle__1createCharacterStyle(JNIEnv *, jobject);
// The face is a 16-bit value read back without sign, so 0xFFFF stays 65535; 256 | 512 reads back
// as 768.
void Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setface(JNIEnv *, jobject, jlong, jint);
void Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontID(JNIEnv *, jobject, jlong, jint);
void Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setFontSize(JNIEnv *, jobject, jlong, jint);
// Each of the four parts keeps its low 8 bits: 300 becomes 44 and -1 becomes 255.
void Java_com_kivro_plinth_types_FMCharacterStyle_jni_1setColor(JNIEnv *, jobject, jlong, jint, jint, jint, jint);
jint Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFace(JNIEnv *, jobject, jlong);
jint Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontID(JNIEnv *, jobject, jlong);
jint Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getFontSize(JNIEnv *, jobject, jlong);
jint Java_com_kivro_plinth_types_FMCharacterStyle_jni_1getColor(JNIEnv *, jobject, jlong);

// FMBinary
jlong Java_com_kivro_plinth_types_FMBinary__1createBinary(JNIEnv *, jobject);
jint Java_com_kivro_plinth_types_FMBinary__1getStreamCount(JNIEnv *, jobject, jlong);
// Sums the sizes of all streams: streams of 3 and 5 bytes give 8.
jlong Java_com_kivro_plinth_types_FMBinary__1getTotalSize(JNIEnv *, jobject, jlong);
jint Java_com_kivro_plinth_types_FMBinary__1getSize(JNIEnv *, jobject, jlong, jint);
// The stream's four-character type code comes back as a string such as "JPEG".
jstring Java_com_kivro_plinth_types_FMBinary__1getTypeForIndex(JNIEnv *, jobject, jlong, jint);
// Arguments are container, stream index, offset, count and array; bytes go to the array's start, a
// negative offset raises IllegalArgumentException, and a count larger than the array copies
// nothing.
void Java_com_kivro_plinth_types_FMBinary__1getData(JNIEnv *, jobject, jlong, jint, jint, jint, jbyteArray);
// Stores the first count bytes under the type, whose code packs the first character into the
// highest byte; a count larger than the array adds no stream.
void Java_com_kivro_plinth_types_FMBinary__1addStream(JNIEnv *, jobject, jlong, jstring, jint, jbyteArray);
// Removes the stream of that type, and the streams after it move up one index.
void Java_com_kivro_plinth_types_FMBinary__1removeStream(JNIEnv *, jobject, jlong, jstring);
void Java_com_kivro_plinth_types_FMBinary__1removeAllStreams(JNIEnv *, jobject, jlong);
// Reads the stream as UTF-16 with the low byte first and drops a trailing odd byte.
jstring Java_com_kivro_plinth_types_FMBinary__1getUnicodeString(JNIEnv *, jobject, jlong, jint);

// PluginContext
jshort Java_com_kivro_plinth_PluginContext__1evaluateExpression(JNIEnv *, jobject, jstring, jlong, jlong, jboolean);
jlong Java_com_kivro_plinth_PluginContext__1getExpressionResult(JNIEnv *, jobject);
jshort Java_com_kivro_plinth_PluginContext__1executeSql(JNIEnv *, jclass, jstring, jchar, jchar, jlong, jlong,
                                                        jboolean);
jlong Java_com_kivro_plinth_PluginContext__1getSqlResult(JNIEnv *, jclass);
jshort Java_com_kivro_plinth_PluginContext__1triggerScript(JNIEnv *, jobject, jstring, jstring, jint, jlong, jlong);
jlong Java_com_kivro_plinth_PluginContext__1sessionId(JNIEnv *, jclass, jlong);
}
