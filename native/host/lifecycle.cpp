// Init, idle, preferences and shutdown: FileMaker's lifecycle messages turned
// into calls of the hosted bridge.
#include "bridge.h"
#include "fm_calls.h"
#include "host_state.h"
#include "log.h"
#include "messages.h"
#include "platform.h"
#include "runtime_location.h"
#include "session_ids.h"
#include "teardown.h"
#include "vm_startup.h"
#include "vm_state.h"

#include <cstdio>
#include <string>

namespace host {
namespace {

// Set in the process environment by the first init, so a later init in the same process appends to
// the log instead of starting a new one.
constexpr char kInitMarker[] = "com.kivro.didinit";
constexpr size_t kVersionTextLimit = 64;

struct ApplicationType {
  int16_t code;
  const char *name;
  bool headless;
  int32_t debuggerPort; // 0 leaves the port unchanged
};

// Only headless types change the port: code 3 sets headless and port 4412, while code 1 keeps the
// default 4410; code 6 is absent and takes the unknown path.
constexpr ApplicationType kApplicationTypes[] = {
    {0, "FMAdvanced", false, 0}, {1, "FMPro", false, 0},
    {2, "Runtime", false, 0},    {3, "Server", true, 4412},
    {4, "WPE", true, 4411},      {5, "Mobile", false, 0},
    {7, "ServerScripting", true, 4413}, {8, "WebPublishing", true, 4414},
    {9, "DataAPI", true, 4415},
};

// FileMaker's version text, at most its first 64 units, as a Java string.
jstring versionText(JNIEnv *env, uintptr_t text) {
  if (text == 0) {
    return nullptr;
  }
  const auto *units = reinterpret_cast<const jchar *>(text);
  jsize length = 0;
  // Stops at the terminator or after 64 units, whichever comes first, so a 70-unit text yields its
  // first 64.
  while (static_cast<size_t>(length) < kVersionTextLimit && units[length] != 0) {
    ++length;
  }
  return env->NewString(units, length);
}

bool hasUsableBridge(JNIEnv *env) {
  return env != nullptr && vm::bridgeClass(env) != nullptr && vm::bridgeInstance(env) != nullptr;
}

// Calls one of the bridge's (ZJJ)V lifecycle methods.
void callLifecycleMethod(JNIEnv *env, const FMCallBlock &block, const char *name) {
  jmethodID method = vm::bridgeMethod(env, name, "(ZJJ)V");
  if (method == nullptr) {
    return;
  }
  // The script and environment callbacks reach Java as raw addresses in longs, and the
  // unsafe-calls byte becomes a boolean.
  env->CallVoidMethod(vm::bridgeInstance(env), method, static_cast<jboolean>(block.unsafeCalls != 0),
                      static_cast<jlong>(reinterpret_cast<intptr_t>(block.cStartScript)),
                      static_cast<jlong>(reinterpret_cast<intptr_t>(block.cCurrentEnv)));
  vm::exceptionCheck(env);
}

// Detaches the current thread before answering kDoNotEnable, so a refused init leaves this thread
// detached from the VM.
intptr_t refuse() {
  log("Returning kDoNotEnable(%d) and detaching JVM\n", static_cast<int>(kDoNotEnable));
  vm::detachCurrentThread();
  return kDoNotEnable;
}

intptr_t runInit(FMCallBlock &block) {
  HostState &host = state();
  // Runs first so the headless flag and application name are set before the INIT log line and
  // before the error-box decision below.
  applyApplicationType(block.param1);
  const std::string time = platform::localTimeText();

  auto marker = platform::getEnv(kInitMarker);
  if (marker && *marker == "true") {
    log("INIT - Appending to existing log file\n");
  } else {
    platform::setEnv(kInitMarker, "true");
    setNewLogFlag();
    log("INIT - Creating new log file\n");
  }
  log(" *** INIT for %s_%s at %s, headless mode %d, appTypeShort %d\n", orNull(host.metadata.name),
      host.appTypeName.c_str(), time.c_str(), host.headless ? 1 : 0, static_cast<int>(block.param1));

  // FileMaker's library is loaded by now: settle which SQL and session entries it has.
  fm::sqlEntry();
  fm::sessionEntries();
  vm::locateJavaRuntime();
  // Cleared so that only an error raised by this init's VM lookup can refuse it.
  host.vmError.reset(); // the runtime's own text stays in the log only
  vm::VmEntry entry = vm::findOrCreateVM();
  if (host.vmError || entry.env == nullptr) {
    if (host.vmError) {
      log("jvmError: %s\n", host.vmError->c_str());
      // The box appears at most once per process and never for headless application types.
      if (!host.errorBoxShown && !host.headless) {
        platform::messageBox(*host.vmError);
        host.errorBoxShown = true;
      }
    }
    return refuse();
  }
  JNIEnv *env = entry.env;
  // A frame for 16 local references, so every local created below goes away with the one
  // PopLocalFrame on each path out.
  if (env->PushLocalFrame(16) != 0) {
    vm::exceptionCheck(env);
    return refuse();
  }
  jclass digest = env->FindClass("java/security/MessageDigest");
  vm::exceptionCheck(env);
  jmethodID getInstance =
      digest == nullptr ? nullptr
                        : env->GetStaticMethodID(digest, "getInstance",
                                                 "(Ljava/lang/String;)Ljava/security/MessageDigest;");
  vm::exceptionCheck(env);
  if (getInstance == nullptr) {
    log("Couldn't locate MessageDigest.getInstance method\n");
    env->PopLocalFrame(nullptr);
    return refuse();
  }
  // The digest object is discarded, and a failure here does not stop init, since nothing below
  // depends on it.
  env->CallStaticObjectMethod(digest, getInstance, env->NewStringUTF("MD5"));
  vm::exceptionCheck(env);
  log("Call finished\n");

  // Starts as the refusal, so only a completed fmxInit call can enable the plug-in.
  jshort answer = static_cast<jshort>(kDoNotEnable);
  jobject bridge = vm::bridgeInstance(env);
  jmethodID fmxInit = vm::bridgeMethod(env, "fmxInit", "(SLjava/lang/String;JZJJ)S");
  if (bridge == nullptr || fmxInit == nullptr) {
    env->PopLocalFrame(nullptr);
    return refuse();
  }
  // Arguments follow the (SLjava/lang/String;JZJJ)S signature: API version, version text (null
  // when FileMaker gives none), instance id, unsafe flag, then both callbacks as addresses.
  answer = env->CallShortMethod(bridge, fmxInit, static_cast<jshort>(block.apiVersion),
                                versionText(env, block.param2), static_cast<jlong>(block.instanceID),
                                static_cast<jboolean>(block.unsafeCalls != 0),
                                static_cast<jlong>(reinterpret_cast<intptr_t>(block.cStartScript)),
                                static_cast<jlong>(reinterpret_cast<intptr_t>(block.cCurrentEnv)));
  if (vm::exceptionCheck(env)) {
    answer = static_cast<jshort>(kDoNotEnable); // no meaningful answer from a failed call
  }
  env->PopLocalFrame(nullptr);
  log(" *** INIT finished with result %d\n", static_cast<int>(answer));
  return answer;
}

} // namespace

// An unknown code still sets appTypeCode but leaves the name, headless flag and port as they were,
// and it is printed to stdout, not written to the log.
void applyApplicationType(int16_t code) {
  HostState &host = state();
  host.appTypeCode = code;
  for (const ApplicationType &type : kApplicationTypes) {
    if (type.code == code) {
      host.appTypeName = type.name;
      if (type.headless) {
        host.headless = true;
        host.debuggerPort = type.debuggerPort;
      }
      return;
    }
  }
  std::printf("Unknown appTypeShort code: %d\n", static_cast<int>(code));
  std::fflush(stdout);
}

// The answer goes into the block's result field, for example kDoNotEnable (-2) when no VM or
// bridge could be reached.
void handleInit(FMCallBlock &block) { block.result = runInit(block); }

void handleIdle(FMCallBlock &block) {
  HostState &host = state();
  // Skipped while calls back into FileMaker are unsafe, and always for code 3, the server type.
  if (block.unsafeCalls != 0 || host.appTypeCode == 3) {
    return;
  }
  vm::VmEntry entry = vm::findOrCreateVM();
  if (host.vmError) {
    log("Will skip idle handler because a JVM error occurred: ");
    log("%s\n", host.vmError->c_str());
  } else if (hasUsableBridge(entry.env)) {
    JNIEnv *env = entry.env;
    // Looked up once and kept in the state as a plain pointer for later idles.
    if (host.idleMethod == nullptr) {
      host.idleMethod = vm::bridgeMethod(env, "fmxIdle", "(SZJJ)V");
    }
    if (host.idleMethod != nullptr) {
      // JNI_FALSE is passed as the unsafe flag because an idle with unsafe calls set has already
      // returned above.
      env->CallVoidMethod(vm::bridgeInstance(env), static_cast<jmethodID>(host.idleMethod),
                          static_cast<jshort>(block.param1), JNI_FALSE,
                          static_cast<jlong>(reinterpret_cast<intptr_t>(block.cStartScript)),
                          static_cast<jlong>(reinterpret_cast<intptr_t>(block.cCurrentEnv)));
      vm::exceptionCheck(env);
    }
  }
  // Detaches only when findOrCreateVM attached or created for this call, so a thread that was
  // already attached stays attached.
  if (entry.attachedOrCreated) {
    vm::detachCurrentThread();
  }
}

void handlePreferences(FMCallBlock &block) {
  vm::VmEntry entry = vm::findOrCreateVM();
  log("*** DO PREFS ***\n");
  if (hasUsableBridge(entry.env)) {
    callLifecycleMethod(entry.env, block, "fmxDoAppPreferences");
  }
}

void handleShutdown(FMCallBlock &block) {
  HostState &host = state();
  vm::VmEntry entry = vm::findOrCreateVM();
  log("*** SHUTDOWN %s_%s ***\n", orNull(host.metadata.name), host.appTypeName.c_str());
  if (hasUsableBridge(entry.env)) {
    callLifecycleMethod(entry.env, block, "fmxShutdown");
  }
  // Teardown runs whenever a JNIEnv was obtained, even when the bridge is unusable.
  if (entry.env != nullptr) {
    vm::tearDown(entry.env);
  }
  log("Shutdown complete\n");
  // Placed after the closing log line, so that line is written before the log path is forgotten.
  forgetLogPath();
}

} // namespace host
