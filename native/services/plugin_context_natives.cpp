// PluginContext natives: calculations, SQL queries and script starts asked of
// FileMaker by hosted code.
#include "host_state.h"
#include "jni_support.h"
#include "log.h"

namespace services {
namespace {


// Runs `action` on the environment FileMaker gave the call or, when there is
// none, on a fresh one the current-environment callback fills.
template <typename Action>
FMError inEnvironment(fm::Calls &fm, jlong environment, jlong envCallback, jboolean noEnvironment, Action action) {
  if (!noEnvironment) {
    return action(fromHandle<const FMExprEnv>(environment));
  }
  FMExprEnv *ownEnvironment = fm.exprEnvConstructor1();
  if (ownEnvironment == nullptr) {
    return -1;
  }
  auto fill = reinterpret_cast<FMCurrentEnvProc>(static_cast<intptr_t>(envCallback));
  FMError error = fill != nullptr ? fill(ownEnvironment) : FMError{-1};
  if (error == 0) {
    error = action(ownEnvironment);
  }
  fm.exprEnvDelete(ownEnvironment);
  return error;
}

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jshort JNICALL Java_com_kivro_plinth_PluginContext__1evaluateExpression(
    JNIEnv *env, jobject, jstring expression, jlong environment, jlong envCallback, jboolean noEnvironment) {
  NativeCalls fm(env);
  ScopedText text(env, fm, expression);
  // Results are per thread and listed: they live until _clearMemory, like
  // every value made for Java, whatever another thread evaluates meanwhile.
  FMData *result = storeThreadResult(nativeObjects().expressionResults, fm.dataConstructor1());
  return inEnvironment(fm, environment, envCallback, noEnvironment, [&](const FMExprEnv *target) {
    return fm.exprEnvEvaluate(target, text.get(), result);
  });
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginContext__1getExpressionResult(JNIEnv *, jobject) {
  return toHandle(threadResult(nativeObjects().expressionResults));
}

PLINTH_NATIVE jshort JNICALL Java_com_kivro_plinth_PluginContext__1executeSql(
    JNIEnv *env, jclass, jstring query, jchar columnSeparator, jchar rowSeparator, jlong environment,
    jlong envCallback, jboolean noEnvironment) {
  static const bool entryLogged = [] {
    host::log("SQL runs through %s\n", fm::sqlEntryName(fm::sqlEntry()));
    return true;
  }();
  (void)entryLogged;
  NativeCalls fm(env);
  ScopedText text(env, fm, query);
  FMData *result = storeThreadResult(nativeObjects().sqlResults, fm.dataConstructor1());
  return inEnvironment(fm, environment, envCallback, noEnvironment, [&](const FMExprEnv *target) {
    return fm.executeSql(target, text.get(), result, columnSeparator, rowSeparator);
  });
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginContext__1getSqlResult(JNIEnv *, jclass) {
  return toHandle(threadResult(nativeObjects().sqlResults));
}

PLINTH_NATIVE jshort JNICALL Java_com_kivro_plinth_PluginContext__1triggerScript(
    JNIEnv *env, jobject, jstring fileName, jstring scriptName, jint control, jlong parameter, jlong) {
  NativeCalls fm(env);
  ScopedText file(env, fm, fileName);
  ScopedText script(env, fm, scriptName);
  if (fm.failed()) {
    return -1;
  }
  const FMData *parameterData = parameter != 0 ? fromHandle<const FMData>(parameter) : nullptr;
  const std::optional<FMCallBlock> block = host::lastCallBlock();
  if (!block || block->cStartScript == nullptr) {
    return -1; // no script entry from FileMaker yet
  }
  return block->cStartScript(file.get(), script.get(), static_cast<uint8_t>(control), parameterData);
}
