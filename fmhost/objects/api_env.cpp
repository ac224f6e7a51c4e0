// FM_ExprEnv_*: environments, evaluation, SQL and function registration.
#include <algorithm>

#include "app/host_state.h"
#include "calc/calc_error.h"
#include "calc/evaluator.h"
#include "calc/sql_runner.h"
#include "fm_plugin.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API FMExprEnv *FM_CALL FM_ExprEnv_Constructor1(int32_t kind) {
  return guarded<FMExprEnv *>(nullptr, [&] {
    auto *env = new ExprEnv();
    env->kind = kind;
    return handle(handOut(ObjectKind::Env, env));
  });
}
FM_API void FM_CALL FM_ExprEnv_Delete(FMExprEnv *env) {
  guardedVoid([&] { takeBack(ObjectKind::Env, impl(env), "FM_ExprEnv_Delete"); });
}

FM_API FMError FM_CALL FM_ExprEnv_Evaluate(const FMExprEnv *env, const FMText *expression,
                                           FMData *result) {
  return guarded<FMError>(error::kCalculation, [&]() -> FMError {
    if (env == nullptr || expression == nullptr || result == nullptr) return error::kInvalidArgument;
    return evaluateCalculation(*impl(env), impl(expression)->units(), *impl(result));
  });
}

FM_API FMError FM_CALL FM_ExprEnv_ExecuteSQL(const FMExprEnv *env, const FMText *query,
                                             FMData *result, FMUniChar columnSeparator,
                                             FMUniChar rowSeparator) {
  return guarded<FMError>(error::kSql, [&]() -> FMError {
    if (env == nullptr || query == nullptr || result == nullptr) return error::kInvalidArgument;
    if (!impl(env)->bound) return error::kNoFileOpen;
    try {
      impl(result)->setText(runSql(impl(query)->toUtf8(), columnSeparator, rowSeparator));
      return error::kNone;
    } catch (const CalcError &failure) {
      return failure.code;
    }
  });
}

FM_API FMError FM_CALL FM_ExprEnv_RegisterExternalFunction(
    const FMQuadChar *pluginId, int16_t functionId, const FMText *name, const FMText *prototype,
    int32_t minArgs, int32_t maxArgs, uint32_t flags, FMExtFunctionProc function) {
  return guarded<FMError>(error::kInvalidArgument, [&]() -> FMError {
    if (pluginId == nullptr || name == nullptr || prototype == nullptr || function == nullptr ||
        impl(name)->empty() || (maxArgs != -1 && maxArgs < minArgs))
      return error::kInvalidArgument;
    return HostState::instance().registerFunction({*impl(pluginId), functionId,
                                                   impl(name)->toUtf8(), impl(prototype)->toUtf8(),
                                                   std::max(minArgs, 0), maxArgs, flags, function});
  });
}

FM_API FMError FM_CALL FM_ExprEnv_UnRegisterExternalFunction(const FMQuadChar *pluginId,
                                                             int16_t functionId) {
  return guarded<FMError>(error::kInvalidArgument, [&]() -> FMError {
    if (pluginId == nullptr) return error::kInvalidArgument;
    return HostState::instance().unregisterFunction(*impl(pluginId), functionId);
  });
}
