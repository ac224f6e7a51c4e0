// PluginBridge natives for the clipboard: FileMaker's private formats and
// raw blocks of bytes in and out.
#include "gui.h"
#include "jni_support.h"
#include "log.h"

#include <array>
#include <new>
#include <vector>

using namespace services;
namespace gui = platform::gui;

namespace {

// FileMaker's formats in the order the hosted side reads them: scripts,
// script steps, fields, tables, layouts, custom functions.
std::array<const char *, 6> fileMakerFormatNames(jshort majorVersion) {
  // Only the fifth name varies: major version 12 and later use "Mac-XML2", earlier versions use
  // "Mac-XMLO".
  return {"Mac-XMSC", "Mac-XMSS", "Mac-XMFD", "Mac-XMTB", majorVersion >= 12 ? "Mac-XML2" : "Mac-XMLO",
          "Mac-XMCF"};
}

jintArray intArray(JNIEnv *env, const std::vector<uint32_t> &values) {
  jintArray array = env->NewIntArray(static_cast<jsize>(values.size()));
  if (array == nullptr) {
    return nullptr; // OutOfMemoryError pending for the caller
  }
  // The values are converted element by element, because SetIntArrayRegion needs a contiguous jint
  // buffer.
  std::vector<jint> ints(values.begin(), values.end());
  env->SetIntArrayRegion(array, 0, static_cast<jsize>(ints.size()), ints.data());
  return array;
}

} // namespace

PLINTH_NATIVE jintArray JNICALL Java_com_kivro_plinth_PluginBridge__1getAllClipboardFormatsWin(JNIEnv *env, jclass,
                                                                                               jshort majorVersion) {
  std::vector<uint32_t> formats;
  // The six numbers keep the order of fileMakerFormatNames, so the hosted side matches them by
  // position.
  for (const char *name : fileMakerFormatNames(majorVersion)) {
    formats.push_back(gui::registerClipboardFormat(name));
  }
  host::log("Clipboard formats have been registered\n");
  return intArray(env, formats);
}

PLINTH_NATIVE jintArray JNICALL Java_com_kivro_plinth_PluginBridge__1getClipboardFormatsWin(JNIEnv *env, jclass) {
  return intArray(env, gui::clipboardFormats());
}

// A format that is not on the clipboard reads as no bytes at all.
PLINTH_NATIVE jbyteArray JNICALL Java_com_kivro_plinth_PluginBridge__1getClipboardData(JNIEnv *env, jclass,
                                                                                       jint format) {
  std::vector<uint8_t> bytes;
  try {
    // value_or turns an absent format into an empty vector; a bad_alloc is caught so that no C++
    // exception crosses the JNI boundary, and the caller gets an empty array.
    bytes = gui::clipboardData(static_cast<uint32_t>(format)).value_or(std::vector<uint8_t>());
  } catch (const std::bad_alloc &) {
    host::log("Could not allocate memory to read the clipboard\n");
  }
  // A null array means a Java error is already pending and is returned as null; empty bytes give a
  // zero-length array without a copy.
  jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
  if (array != nullptr && !bytes.empty()) {
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte *>(bytes.data()));
  }
  return array;
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_PluginBridge__1setClipboardData(JNIEnv *env, jclass, jint format,
                                                                                 jbyteArray data,
                                                                                 jboolean clearExisting) {
  // A null data array is passed on as a null pointer with length 0.
  jsize length = data != nullptr ? env->GetArrayLength(data) : 0;
  jbyte *elements = data != nullptr ? env->GetByteArrayElements(data, nullptr) : nullptr;
  // Only a real array whose elements could not be obtained ends the call here.
  if (data != nullptr && elements == nullptr) {
    host::log("Could not allocate memory for clipboard; exiting. Clipboard contents were NOT set.\n");
    return;
  }
  gui::ClipboardWrite written = gui::setClipboardData(
      static_cast<uint32_t>(format), reinterpret_cast<const uint8_t *>(elements), static_cast<size_t>(length),
      clearExisting == JNI_TRUE);
  if (elements != nullptr) {
    env->ReleaseByteArrayElements(data, elements, JNI_ABORT);
  }
  // The write result is only logged; nothing is thrown back to Java.
  if (written == gui::ClipboardWrite::kNoMemory) {
    host::log("Could not allocate memory for clipboard; exiting. Clipboard contents were NOT set.\n");
  } else if (written == gui::ClipboardWrite::kNotOpened) {
    host::log("Could not open the clipboard. Clipboard contents were NOT set.\n");
  }
}
