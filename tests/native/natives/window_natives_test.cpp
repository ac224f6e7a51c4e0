// Window and clipboard natives called with a real JNI environment over the
// stand-in's window system.
#include "exported_natives.h"
#include "jvm_session.h"

#include "gui.h"
#include "gui/fm_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace natives_testing;

namespace {

// Copies a Java int array into a vector so results compare with EXPECT_EQ; bytes below does the
// same for byte arrays.
std::vector<jint> ints(JNIEnv *env, jintArray array) {
  std::vector<jint> values(static_cast<size_t>(env->GetArrayLength(array)));
  env->GetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
  return values;
}

std::vector<jbyte> bytes(JNIEnv *env, jbyteArray array) {
  std::vector<jbyte> values(static_cast<size_t>(env->GetArrayLength(array)));
  env->GetByteArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
  return values;
}

// Works on the main window, first brought to the front so that getFrontWindowReference returns it.
TEST(WindowNatives, FrontWindowTitleThreadAndEnableFlag) {
  JNIEnv *env = jniEnv();
  intptr_t main = fmhost::mainWindow();
  auto &system = fmhost::windowSystem();
  system.setForegroundWindow(main);
  jlong front = Java_com_kivro_plinth_PluginBridge__1getFrontWindowReference(env, nullptr);
  EXPECT_EQ(main, front);
  // A 300-unit non-ASCII title must come back cut to its first 255 units.
  system.setWindowTitle(main, std::u16string(300, u'\u00e9'));
  EXPECT_EQ(std::u16string(255, u'\u00e9'), units(Java_com_kivro_plinth_PluginBridge__1getWindowTitle(env, nullptr, front)));
  // The main window belongs to FileMaker's thread, whose id fmhost reports.
  EXPECT_EQ(static_cast<jlong>(fmhost::fileMakerThreadId()),
            Java_com_kivro_plinth_PluginBridge__1getWindowThreadId(env, nullptr, front));
  EXPECT_FALSE(Java_com_kivro_plinth_PluginBridge__1isChildWindow(env, nullptr, front));
  Java_com_kivro_plinth_PluginBridge__1enableWindow(env, nullptr, front, JNI_FALSE);
  EXPECT_FALSE(system.isWindowEnabled(main));
  Java_com_kivro_plinth_PluginBridge__1enableWindow(env, nullptr, front, JNI_TRUE);
  EXPECT_TRUE(system.isWindowEnabled(main));
  EXPECT_EQ(static_cast<jlong>(platform::gui::currentThreadId()),
            Java_com_kivro_plinth_PluginBridge__1getCurrentThreadId(env, nullptr));
  // The title is set back because the window system lives on after this test.
  system.setWindowTitle(main, u"Invoices");
}

TEST(WindowNatives, LayoutFormatNameFollowsTheMajorVersion) {
  JNIEnv *env = jniEnv();
  std::vector<jint> v11 = ints(env, Java_com_kivro_plinth_PluginBridge__1getAllClipboardFormatsWin(env, nullptr, 11));
  std::vector<jint> v12 = ints(env, Java_com_kivro_plinth_PluginBridge__1getAllClipboardFormatsWin(env, nullptr, 12));
  ASSERT_EQ(6u, v11.size());
  ASSERT_EQ(6u, v12.size());
  // nullptr marks index 4, the layout format, which is checked separately below because its name
  // differs by version.
  const char *names[] = {"Mac-XMSC", "Mac-XMSS", "Mac-XMFD", "Mac-XMTB", nullptr, "Mac-XMCF"};
  for (size_t i = 0; i < 6; ++i) {
    if (names[i] != nullptr) {
      // Registering a name again gives the same id, so the ids must match the ones the native
      // returned.
      EXPECT_EQ(static_cast<jint>(platform::gui::registerClipboardFormat(names[i])), v11[i]) << names[i];
      EXPECT_EQ(v11[i], v12[i]);
    }
  }
  EXPECT_EQ(static_cast<jint>(platform::gui::registerClipboardFormat("Mac-XMLO")), v11[4]);
  EXPECT_EQ(static_cast<jint>(platform::gui::registerClipboardFormat("Mac-XML2")), v12[4]);
}

TEST(WindowNatives, ClipboardBytesInAndOut) {
  JNIEnv *env = jniEnv();
  jbyteArray first = env->NewByteArray(3);
  const jbyte abc[] = {'a', 'b', 'c'};
  env->SetByteArrayRegion(first, 0, 3, abc);
  // Format 1 gets "abc" with JNI_TRUE and format 2 an empty array with JNI_FALSE; both stay listed
  // afterwards, in that order.
  Java_com_kivro_plinth_PluginBridge__1setClipboardData(env, nullptr, 1, first, JNI_TRUE);
  Java_com_kivro_plinth_PluginBridge__1setClipboardData(env, nullptr, 2, env->NewByteArray(0), JNI_FALSE);
  EXPECT_EQ((std::vector<jint>{1, 2}), ints(env, Java_com_kivro_plinth_PluginBridge__1getClipboardFormatsWin(env, nullptr)));
  std::vector<jbyte> block = bytes(env, Java_com_kivro_plinth_PluginBridge__1getClipboardData(env, nullptr, 1));
  // The three bytes come back as an eight-byte block, zero-padded after "abc".
  ASSERT_EQ(8u, block.size());
  EXPECT_EQ((std::vector<jbyte>{'a', 'b', 'c', 0, 0, 0, 0, 0}), block);
  // A format that is not there reads as no bytes.
  EXPECT_TRUE(bytes(env, Java_com_kivro_plinth_PluginBridge__1getClipboardData(env, nullptr, 0xC0FF)).empty());
}

} // namespace
