// PluginBridge natives for FileMaker's windows and the event loop GUI tasks
// run while the hosted side shows its dialogs.
#include "event_loop.h"
#include "gui.h"
#include "jni_support.h"
#include "log.h"
#include "platform.h"
#include "window_state.h"

using namespace services;
namespace gui = platform::gui;

namespace {

// Plain static_casts, so a window reference travels to Java as its number and comes back
// unchanged.
gui::WindowRef windowOf(jlong handle) { return static_cast<gui::WindowRef>(handle); }
jlong handleOf(gui::WindowRef window) { return static_cast<jlong>(window); }

} // namespace

// The three event-loop natives ignore their jlong argument.
PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_PluginBridge__1startEventLoop(JNIEnv *, jclass, jlong) {
  runEventLoop();
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_PluginBridge__1stopEventLoop(JNIEnv *, jclass, jlong) {
  stopEventLoop();
}

PLINTH_NATIVE jboolean JNICALL Java_com_kivro_plinth_PluginBridge__1pumpOneEvent(JNIEnv *, jclass, jlong) {
  return pumpOneEvent() ? JNI_TRUE : JNI_FALSE;
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginBridge__1getFrontWindowReference(JNIEnv *, jclass) {
  return handleOf(platform::foregroundWindow());
}

// The window that functionCallback recorded on its first call; 0 until a function has been called.
PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginBridge__1getThreadWindowReference(JNIEnv *, jclass) {
  return handleOf(windowState().threadWindowRef.load(std::memory_order_acquire));
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_PluginBridge__1enableWindow(JNIEnv *, jclass, jlong window,
                                                                             jboolean enable) {
  // Only JNI_TRUE enables the window; any other value, 2 included, disables it.
  gui::enableWindow(windowOf(window), enable == JNI_TRUE);
}

PLINTH_NATIVE jboolean JNICALL Java_com_kivro_plinth_PluginBridge__1setForegroundWindow(JNIEnv *, jclass,
                                                                                        jlong window) {
  return gui::setForegroundWindow(windowOf(window)) ? JNI_TRUE : JNI_FALSE;
}

PLINTH_NATIVE jstring JNICALL Java_com_kivro_plinth_PluginBridge__1getWindowTitle(JNIEnv *env, jclass,
                                                                                  jlong window) {
  std::u16string title = gui::windowTitle(windowOf(window));
  // Built from a counted length, so zero units in a title are kept; an empty title gives an empty
  // Java string.
  return env->NewString(reinterpret_cast<const jchar *>(title.data()), static_cast<jsize>(title.size()));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginBridge__1getWindowThreadId(JNIEnv *, jclass,
                                                                                   jlong window) {
  return static_cast<jlong>(gui::windowThreadId(windowOf(window)));
}

PLINTH_NATIVE jboolean JNICALL Java_com_kivro_plinth_PluginBridge__1isChildWindow(JNIEnv *, jclass,
                                                                                  jlong window) {
  return gui::isChildWindow(windowOf(window)) ? JNI_TRUE : JNI_FALSE;
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginBridge__1getParentWindowReference(JNIEnv *, jclass,
                                                                                          jlong window) {
  return handleOf(gui::parentWindow(windowOf(window)));
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginBridge__1getCurrentThreadId(JNIEnv *, jclass) {
  return static_cast<jlong>(gui::currentThreadId());
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginBridge__1setWindowParent(JNIEnv *, jclass, jlong child,
                                                                                 jlong parent) {
  uint32_t error = 0;
  // A failure is only logged with the platform's error code; the native answers 0 either way, so
  // Java cannot tell success from failure.
  if (!gui::setWindowParent(windowOf(child), windowOf(parent), error)) {
    host::log("SetParent failed with error code %d\n", static_cast<int>(error));
  }
  return 0;
}
