// Session and file shutdown on a server: passed to the hosted bridge when it
// runs. Without a VM or bridge the plug-in holds nothing for the session, so
// neither is started for these messages.
#include "bridge.h"
#include "host_state.h"
#include "messages.h"
#include "vm_startup.h"
#include "vm_state.h"

namespace host {
namespace {

template <typename... Args> void callBridge(const char *name, const char *descriptor, Args... args) {
  if (vm::state().bridgeInstance == nullptr) {
    return; // no bridge yet (or any more): the hosted side holds nothing for the session
  }
  JNIEnv *env = nullptr;
  const vm::FindResult found = vm::findVM(&env);
  if (found == vm::FindResult::None || env == nullptr) {
    return;
  }
  jmethodID method = vm::bridgeMethod(env, name, descriptor);
  jobject bridge = vm::state().bridgeInstance;
  if (method != nullptr && bridge != nullptr) {
    env->CallVoidMethod(bridge, method, args...);
    vm::exceptionCheck(env);
  }
  if (found == vm::FindResult::AttachedNow) {
    vm::detachCurrentThread();
  }
}

} // namespace

void handleSessionShutdown(FMCallBlock &block) {
  callBridge("fmxSessionShutdown", "(J)V", static_cast<jlong>(block.param2));
}

void handleFileShutdown(FMCallBlock &block) {
  callBridge("fmxFileShutdown", "(JJ)V", static_cast<jlong>(block.param2), static_cast<jlong>(block.param3));
}

} // namespace host
