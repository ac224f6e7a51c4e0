// PluginContext natives: calculations, SQL queries and script starts asked of
// FileMaker by hosted code.
#include "host_state.h"
#include "jni_support.h"
#include "log.h"

namespace services {
namespace {

// Each thread's last results: a query on one thread must not free the result
// another thread is still reading. Both are listed, so they live until
// _clearMemory at the end of FileMaker's call, like every value made for Java.
thread_local FMData *g_expressionResult = nullptr;
thread_local FMData *g_sqlResult = nullptr;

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
  g_expressionResult = listed(nativeObjects().data, fm.dataConstructor1());
  return inEnvironment(fm, environment, envCallback, noEnvironment, [&](const FMExprEnv *target) {
    return fm.exprEnvEvaluate(target, text.get(), g_expressionResult);
  });
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginContext__1getExpressionResult(JNIEnv *, jobject) {
  return toHandle(g_expressionResult);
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
  g_sqlResult = listed(nativeObjects().data, fm.dataConstructor1());
  return inEnvironment(fm, environment, envCallback, noEnvironment, [&](const FMExprEnv *target) {
    return fm.executeSql(target, text.get(), g_sqlResult, columnSeparator, rowSeparator);
  });
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginContext__1getSqlResult(JNIEnv *, jclass) {
  return toHandle(g_sqlResult);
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
  const std::optional<FMCallBlock> &block = host::state().callBlock;
  if (!block || block->cStartScript == nullptr) {
    return -1; // no script entry from FileMaker yet
  }
  return block->cStartScript(file.get(), script.get(), static_cast<uint8_t>(control), parameterData);
}
