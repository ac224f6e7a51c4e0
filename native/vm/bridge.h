// The hosted bridge: the plug-in class loader over the plug-in file, the
// bridge class and its singleton, and the check that follows every VM call.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace vm {

// Prints, clears and logs a pending exception; answers whether there was one.
bool exceptionCheck(JNIEnv *env);
// Logs a pending exception's text without printing it (function callback).
bool clearAndLogException(JNIEnv *env);

jobject pluginClassLoader(JNIEnv *env);
jclass bridgeClass(JNIEnv *env);
jobject bridgeInstance(JNIEnv *env);

// The plug-in URL: "file://" + the absolute path, with '%' and '#' encoded.
std::string pluginUrl(const std::string &path);

// Looks a bridge method up, followed by the exception check; null when missing.
jmethodID bridgeMethod(JNIEnv *env, const char *name, const char *descriptor);

// Releases the bridge instance and the bridge class (shutdown).
void releaseBridge(JNIEnv *env);

} // namespace vm
