// PluginBridge natives: registering FileMaker functions, the one callback
// FileMaker calls for all of them, and freeing what natives made for a call.
#include "bridge.h"
#include "jni_support.h"
#include "log.h"
#include "platform.h"
#include "vm_startup.h"
#include "window_state.h"

#include <atomic>
#include <vector>

namespace services {
namespace {

// Looked up at the first call, which may come from any thread.
std::atomic<jmethodID> g_doFunction{nullptr};

// The caller deletes the returned quad char. Example: ABCD gives the code 0x41424344, which is
// split back into A, B, C and D.
FMQuadChar *pluginIdCode(JNIEnv *env, fm::Calls &fm, jstring pluginId) {
  uint32_t code = quadCharCode(env, pluginId);
  return fm.quadCharConstructor2(static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                                 static_cast<char>(code >> 8), static_cast<char>(code));
}

// The error FileMaker sees when the call cannot reach the hosted side at all.
constexpr FMError kNoBridge = -1;

FMError FM_CALLBACK functionCallback(int16_t functionId, const FMExprEnv *environment,
                                 const FMDataVect *arguments, FMData *result) {
  WindowState &windows = windowState();
  // Records the foreground window only while none is stored; after the first call the value stays,
  // and getThreadWindowReference answers it.
  if (windows.threadWindowRef.load(std::memory_order_acquire) == 0) {
    intptr_t none = 0; // of calls coming in together, the first to get here sets it
    windows.threadWindowRef.compare_exchange_strong(none, platform::foregroundWindow(), std::memory_order_acq_rel);
  }
  // attachedOrCreated marks a thread that this call attached, so every return below detaches it
  // again.
  vm::VmEntry entry = vm::findOrCreateVM();
  JNIEnv *env = entry.env;
  jclass bridgeClass = env != nullptr ? vm::bridgeClass(env) : nullptr;
  jobject bridge = bridgeClass != nullptr ? vm::bridgeInstance(env) : nullptr;
  // Looked up once and cached; racing first calls may each look it up and store it.
  jmethodID doFunction = g_doFunction.load(std::memory_order_acquire);
  if (bridge != nullptr && doFunction == nullptr) {
    // Signature: short, long[], long, boolean, long, long, answering a short.
    doFunction = env->GetMethodID(bridgeClass, "doFunction", "(S[JJZJJ)S");
    clearAndLogPendingException(env);
    g_doFunction.store(doFunction, std::memory_order_release);
  }
  if (bridge == nullptr || doFunction == nullptr) {
    host::log("Function %d could not reach the plug-in: no Java VM or bridge\n", functionId);
    if (entry.attachedOrCreated) {
      vm::detachCurrentThread();
    }
    return kNoBridge;
  }

  // A plain fm::Calls, because FileMaker and not Java is the caller here: a failure is logged and
  // becomes kNoBridge instead of a Java exception.
  fm::Calls fm;
  const uint32_t count = fm.dataVectSize(arguments);
  std::vector<jlong> argumentHandles(count);
  for (uint32_t i = 0; i < count; ++i) {
    // Handles to FileMaker's own argument data; they are not listed, so _clearMemory never deletes
    // them.
    argumentHandles[i] = toHandle(fm.dataVectAt(arguments, i));
  }
  if (logFailure(fm)) {
    // Without its arguments the call cannot run; FileMaker gets the failure.
    if (entry.attachedOrCreated) {
      vm::detachCurrentThread();
    }
    return kNoBridge;
  }
  // A failed array allocation passes null on to doFunction; the region copy is skipped when there
  // are no arguments.
  jlongArray handles = env->NewLongArray(static_cast<jsize>(count));
  if (handles != nullptr && count > 0) {
    env->SetLongArrayRegion(handles, 0, static_cast<jsize>(count), argumentHandles.data());
    clearAndLogPendingException(env);
  }
  // The short answered here goes back to FileMaker as this call's error.
  jshort answer = env->CallShortMethod(bridge, doFunction, static_cast<jshort>(functionId), handles,
                                       toHandle(result), JNI_FALSE, jlong{0}, toHandle(environment));
  if (clearAndLogPendingException(env)) {
    host::log("An error did occur when calling the Java doFunction method\n");
  }
  if (handles != nullptr) {
    env->DeleteLocalRef(handles);
  }
  clearAndLogPendingException(env);
  if (entry.attachedOrCreated) {
    vm::detachCurrentThread();
  }
  return answer;
}

} // namespace
} // namespace services

using namespace services;

// Every registered function goes to functionCallback, which tells them apart by functionId; the
// name and prototype texts are deleted at the end of the block, before the id.
PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_PluginBridge__1registerFunction(
    JNIEnv *env, jobject, jstring pluginId, jshort functionId, jstring name, jstring prototype,
    jint minArgs, jint maxArgs, jint flags) {
  NativeCalls fm(env);
  FMQuadChar *id = pluginIdCode(env, fm, pluginId);
  {
    ScopedText nameText(env, fm, name);
    ScopedText prototypeText(env, fm, prototype);
    fm.exprEnvRegisterExternalFunction(id, functionId, nameText.get(), prototypeText.get(), minArgs, maxArgs,
                                       static_cast<uint32_t>(flags), &functionCallback);
  }
  fm.quadCharDelete(id);
}

PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_PluginBridge__1unregisterFunction(JNIEnv *env, jobject,
                                                                                   jstring pluginId,
                                                                                   jshort functionId) {
  NativeCalls fm(env);
  FMQuadChar *id = pluginIdCode(env, fm, pluginId);
  fm.exprEnvUnRegisterExternalFunction(id, functionId);
  fm.quadCharDelete(id);
}

// Frees only the calling thread's objects and those of ended threads; the values of other running
// threads stay alive.
PLINTH_NATIVE void JNICALL Java_com_kivro_plinth_PluginBridge__1clearMemory(JNIEnv *, jclass) {
  clearNativeObjects();
}
