/*
 * Builds and caches the JNI objects the natives use to reach the hosted side: a URL class loader
 * over the plug-in module's file, the bridge class loaded through it, and the bridge singleton
 * returned by its static sharedInstance method. Each getter returns the global reference already
 * held in the shared VmState when there is one. Otherwise it builds the object from the level
 * below, so bridgeInstance pulls in bridgeClass, which pulls in pluginClassLoader. Every VM call
 * is followed by exceptionCheck, which logs and clears a pending exception so the next JNI call is
 * allowed. releaseBridge drops the cached instance and class but keeps the loader.
 */
#include "bridge.h"

#include "host_state.h"
#include "log.h"
#include "platform.h"
#include "utf16_conversion.h"
#include "vm_state.h"

namespace vm {
namespace {

// Passed unchanged to sharedInstance as its second argument.
constexpr char kHostVersion[] = "1.66";

// Logs the exception's toString() text as data, never as a format.
void logThrowableText(JNIEnv *env, jthrowable exception) {
  // If this lookup fails it leaves an exception of its own, which is cleared here because the
  // caller goes on making JNI calls.
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (throwable == nullptr) {
    env->ExceptionClear();
    return;
  }
  jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
  if (toString != nullptr) {
    // No Java method may be called while an exception is pending, so both callers clear or
    // describe it before this runs and keep only the reference.
    auto text = static_cast<jstring>(env->CallObjectMethod(exception, toString));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (text != nullptr) {
      const char *chars = env->GetStringUTFChars(text, nullptr);
      if (chars != nullptr) {
        // The text goes through "%s", so a '%' inside an exception message is printed rather than
        // read as a conversion.
        host::log("%s\n", chars);
        env->ReleaseStringUTFChars(text, chars);
      }
      env->DeleteLocalRef(text);
    }
  } else {
    env->ExceptionClear();
  }
  env->DeleteLocalRef(throwable);
}

// A Java string from a path in the system's 8-bit encoding (UTF-8 here),
// converted so that characters beyond U+FFFF survive.
jstring javaString(JNIEnv *env, const std::optional<std::string> &text) {
  // An absent path becomes a null jstring, which callers pass on as a null argument.
  if (!text) {
    return nullptr;
  }
  // NewStringUTF expects modified UTF-8, so the text is converted to UTF-16 and handed to
  // NewString instead; a character beyond U+FFFF in a folder name arrives as two UTF-16 units.
  const std::u16string units = host::toUtf16(*text);
  return env->NewString(reinterpret_cast<const jchar *>(units.data()), static_cast<jsize>(units.size()));
}

} // namespace

bool exceptionCheck(JNIEnv *env) {
  // Fetched before describing, because ExceptionDescribe clears the pending exception and only
  // this reference keeps it for logging.
  jthrowable exception = env->ExceptionOccurred();
  if (exception == nullptr) {
    return false;
  }
  env->ExceptionDescribe(); // prints with its stack trace and clears it
  logThrowableText(env, exception);
  env->DeleteLocalRef(exception);
  return true;
}

// Same steps as exceptionCheck but without the standard-error trace; the clear comes first because
// logThrowableText calls back into the VM.
bool clearAndLogException(JNIEnv *env) {
  jthrowable exception = env->ExceptionOccurred();
  if (exception == nullptr) {
    return false;
  }
  env->ExceptionClear();
  logThrowableText(env, exception);
  env->DeleteLocalRef(exception);
  return true;
}

std::string pluginUrl(const std::string &path) {
  std::string url = "file://";
  if (path.empty() || path.front() != '/') {
    url += '/';
  }
  for (char c : path) {
    if (c == '\\') {
      url += '/';
    } else if (c == '%') {
      url += "%25";
    } else if (c == '#') {
      url += "%23";
    } else if (c == '?') {
      url += "%3F"; // a name, not the start of a query
    } else {
      url += c;
    }
  }
  return url;
}

// Any failure returns null without caching anything, so the next call starts over. The loader
// covers the single URL of the module the last host call came from, and instance ID 0 is asked for
// when no call block exists yet.
jobject pluginClassLoader(JNIEnv *env) {
  VmState &vm = state();
  if (vm.pluginClassLoader != nullptr) {
    return vm.pluginClassLoader;
  }
  const std::optional<FMCallBlock> block = host::lastCallBlock();
  auto path = platform::modulePath(block ? block->instanceID : 0);
  if (!path) {
    return nullptr;
  }
  jclass urlClass = env->FindClass("java/net/URL");
  if (exceptionCheck(env)) {
    return nullptr;
  }
  jmethodID urlConstructor = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
  if (exceptionCheck(env)) {
    return nullptr;
  }
  const std::string url = pluginUrl(*path);
  host::log("URL to load plugin from is %s\n", url.c_str());
  jstring urlText = javaString(env, url);
  jobject urlObject = env->NewObject(urlClass, urlConstructor, urlText);
  if (exceptionCheck(env) || urlObject == nullptr) {
    host::log("getClassLoader(): NewObject() failed\n");
    return nullptr;
  }
  jclass loaderClass = env->FindClass("java/net/URLClassLoader");
  if (exceptionCheck(env) || loaderClass == nullptr) {
    host::log("getClassLoader(): FindClass() failed\n");
    return nullptr;
  }
  jmethodID loaderConstructor = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V");
  if (exceptionCheck(env) || loaderConstructor == nullptr) {
    host::log("getClassLoader(): GetMethodID() failed\n");
    return nullptr;
  }
  // A one-element array filled with urlObject, which is what the URLClassLoader(URL[]) constructor
  // takes.
  jobjectArray urls = env->NewObjectArray(1, urlClass, urlObject);
  if (exceptionCheck(env) || urls == nullptr) {
    host::log("getClassLoader(): NewObjectArray() failed\n");
    return nullptr;
  }
  jobject loader = env->NewObject(loaderClass, loaderConstructor, urls);
  if (exceptionCheck(env)) {
    host::log("getClassLoader(): NewObject() #2 failed\n");
    return nullptr;
  }
  if (loader == nullptr) {
    host::log("getClassLoader(): returning NULL\n");
    return nullptr;
  }
  // Promoted to a global reference because local references end with the current native call; the
  // locals are deleted so they don't pile up in the caller's frame.
  vm.pluginClassLoader = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
  env->DeleteLocalRef(urls);
  env->DeleteLocalRef(urlObject);
  env->DeleteLocalRef(urlText);
  env->DeleteLocalRef(loaderClass);
  env->DeleteLocalRef(urlClass);
  return vm.pluginClassLoader;
}

jclass bridgeClass(JNIEnv *env) {
  VmState &vm = state();
  if (vm.bridgeClass != nullptr) {
    return vm.bridgeClass;
  }
  jobject loader = pluginClassLoader(env);
  if (loader == nullptr) {
    return nullptr;
  }
  jclass loaderClass = env->FindClass("java/net/URLClassLoader");
  if (exceptionCheck(env) || loaderClass == nullptr) {
    return nullptr;
  }
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  // The method ID stays usable after the class reference is deleted, as long as the class stays
  // loaded.
  env->DeleteLocalRef(loaderClass);
  if (exceptionCheck(env) || loadClass == nullptr) {
    return nullptr;
  }
  jstring name = env->NewStringUTF("com.kivro.plinth.PluginBridge");
  // Resolved through the plug-in loader's loadClass, so the class is looked for at the plug-in
  // file's URL.
  auto loaded = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
  env->DeleteLocalRef(name);
  // A failed load is logged here, and the null check below then decides that nothing is cached.
  if (exceptionCheck(env)) {
    host::log("An error occurred while trying to load com.kivro.plinth.PluginBridge. Make sure that "
              "it is loaded in a jar called 'plugin.jar'\n");
  }
  if (loaded == nullptr) {
    return nullptr;
  }
  vm.bridgeClass = static_cast<jclass>(env->NewGlobalRef(loaded));
  env->DeleteLocalRef(loaded);
  return vm.bridgeClass;
}

jobject bridgeInstance(JNIEnv *env) {
  VmState &vm = state();
  if (vm.bridgeInstance != nullptr) {
    return vm.bridgeInstance;
  }
  // Preferences warm-up.
  jclass preferences = env->FindClass("java/util/prefs/Preferences");
  // Each failure in this block is logged and ignored: the bridge is looked up and created whether
  // or not the user root was obtained.
  if (!exceptionCheck(env) && preferences != nullptr) {
    jmethodID userRoot = env->GetStaticMethodID(preferences, "userRoot", "()Ljava/util/prefs/Preferences;");
    if (!exceptionCheck(env) && userRoot != nullptr) {
      jobject root = env->CallStaticObjectMethod(preferences, userRoot);
      // The result of the check is ignored, but the check still clears any exception, which the
      // next JNI call requires.
      exceptionCheck(env);
      if (root != nullptr) {
        env->DeleteLocalRef(root);
      }
    }
    env->DeleteLocalRef(preferences);
  }
  jclass bridge = bridgeClass(env);
  if (bridge == nullptr) {
    return nullptr;
  }
  // In the descriptor, S is a Java short, matching the jshort cast of appTypeCode below. The
  // arguments are bundle path, host version, app type and log path, in that order.
  jmethodID sharedInstance = env->GetStaticMethodID(
      bridge, "sharedInstance",
      "(Ljava/lang/String;Ljava/lang/String;SLjava/lang/String;)Lcom/kivro/plinth/PluginBridge;");
  if (exceptionCheck(env) || sharedInstance == nullptr) {
    host::log("Could not locate sharedInstance static method\n");
    return nullptr;
  }
  const std::optional<FMCallBlock> block = host::lastCallBlock();
  jstring bundlePath = javaString(env, platform::modulePath(block ? block->instanceID : 0));
  jstring version = env->NewStringUTF(kHostVersion);
  jstring logPath = javaString(env, host::currentLogPath());
  jobject instance = env->CallStaticObjectMethod(bridge, sharedInstance, bundlePath, version,
                                                 static_cast<jshort>(host::state().appTypeCode), logPath);
  exceptionCheck(env);
  // The three strings are deleted whether or not the call succeeded; a null left by an absent path
  // is skipped.
  for (jstring text : {bundlePath, version, logPath}) {
    if (text != nullptr) {
      env->DeleteLocalRef(text);
    }
  }
  if (instance == nullptr) {
    return nullptr;
  }
  vm.bridgeInstance = env->NewGlobalRef(instance);
  env->DeleteLocalRef(instance);
  return vm.bridgeInstance;
}

// Nothing is cached here, so each call looks the method up again. A missing method or a wrong
// descriptor returns null after its exception has been logged.
jmethodID bridgeMethod(JNIEnv *env, const char *name, const char *descriptor) {
  jclass bridge = bridgeClass(env);
  if (bridge == nullptr) {
    return nullptr;
  }
  jmethodID method = env->GetMethodID(bridge, name, descriptor);
  if (exceptionCheck(env)) {
    return nullptr;
  }
  return method;
}

void releaseBridge(JNIEnv *env) {
  VmState &vm = state();
  // Forgotten before deleted: a thread that reads them meanwhile sees none rather than a dead reference.
  if (jobject instance = vm.bridgeInstance.exchange(nullptr); instance != nullptr) {
    env->DeleteGlobalRef(instance);
  }
  exceptionCheck(env);
  host::log("Deleted Global Reference to Plugin Bridge\n");
  // The class is released after the instance. pluginClassLoader stays cached, so a later
  // bridgeClass call loads through the same loader.
  if (jclass bridge = vm.bridgeClass.exchange(nullptr); bridge != nullptr) {
    env->DeleteGlobalRef(bridge);
  }
  exceptionCheck(env);
  host::log("Deleted the Global Reference to Plugin Bridge Class\n");
}

} // namespace vm
