// PluginContext natives: calculations, SQL queries and script starts asked of
// FileMaker by hosted code.
#include "host_state.h"
#include "jni_support.h"

namespace services {
namespace {

FMData *g_expressionResult = nullptr; // listed: lives until _clearMemory
FMData *g_sqlResult = nullptr;        // not listed: lives until the next query

FMCurrentEnvProc currentEnvCallback(jlong address) {
  return reinterpret_cast<FMCurrentEnvProc>(static_cast<intptr_t>(address));
}

} // namespace
} // namespace services

using namespace services;

PLINTH_NATIVE jshort JNICALL Java_com_kivro_plinth_PluginContext__1evaluateExpression(
    JNIEnv *env, jobject, jstring expression, jlong environment, jlong envCallback, jboolean noEnvironment) {
  ScopedText text(env, expression);
  g_expressionResult = FM_Data_Constructor1();
  nativeObjects().data.push_back(g_expressionResult);
  FMExprEnv *ownEnvironment = FM_ExprEnv_Constructor1(0);
  FMError error = 0;
  if (noEnvironment) {
    FMCurrentEnvProc fill = currentEnvCallback(envCallback);
    error = fill != nullptr ? fill(ownEnvironment) : FMError{-1};
    if (error == 0) {
      error = FM_ExprEnv_Evaluate(ownEnvironment, text.get(), g_expressionResult);
    }
  } else {
    error = FM_ExprEnv_Evaluate(fromHandle<const FMExprEnv>(environment), text.get(), g_expressionResult);
  }
  FM_ExprEnv_Delete(ownEnvironment);
  return error;
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginContext__1getExpressionResult(JNIEnv *, jobject) {
  return toHandle(g_expressionResult);
}

PLINTH_NATIVE jshort JNICALL Java_com_kivro_plinth_PluginContext__1executeSql(
    JNIEnv *env, jclass, jstring query, jchar columnSeparator, jchar rowSeparator, jlong environment,
    jlong envCallback, jboolean noEnvironment) {
  ScopedText text(env, query);
  if (g_sqlResult != nullptr) {
    FM_Data_Delete(g_sqlResult);
    g_sqlResult = nullptr;
  }
  g_sqlResult = FM_Data_Constructor1();
  FMError error = 0;
  if (noEnvironment) {
    FMExprEnv *ownEnvironment = FM_ExprEnv_Constructor1(0);
    FMCurrentEnvProc fill = currentEnvCallback(envCallback);
    error = fill != nullptr ? fill(ownEnvironment) : FMError{-1};
    if (error == 0) {
      error = FM_ExprEnv_ExecuteSQL(ownEnvironment, text.get(), g_sqlResult, columnSeparator, rowSeparator);
    }
    FM_ExprEnv_Delete(ownEnvironment);
  } else {
    error = FM_ExprEnv_ExecuteSQL(fromHandle<const FMExprEnv>(environment), text.get(), g_sqlResult,
                                  columnSeparator, rowSeparator);
  }
  return error;
}

PLINTH_NATIVE jlong JNICALL Java_com_kivro_plinth_PluginContext__1getSqlResult(JNIEnv *, jclass) {
  return toHandle(g_sqlResult);
}

PLINTH_NATIVE jshort JNICALL Java_com_kivro_plinth_PluginContext__1triggerScript(
    JNIEnv *env, jobject, jstring fileName, jstring scriptName, jint control, jlong parameter, jlong) {
  ScopedText file(env, fileName);
  ScopedText script(env, scriptName);
  const FMData *parameterData = parameter != 0 ? fromHandle<const FMData>(parameter) : nullptr;
  const std::optional<FMCallBlock> &block = host::state().callBlock;
  if (!block || block->cStartScript == nullptr) {
    return -1; // no script entry from FileMaker yet
  }
  return block->cStartScript(file.get(), script.get(), static_cast<uint8_t>(control), parameterData);
}
