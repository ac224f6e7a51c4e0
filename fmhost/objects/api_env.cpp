// FM_ExprEnv_*: environments, evaluation and function registration.
#include <algorithm>

#include "app/host_state.h"
#include "calc/evaluator.h"
#include "fm_library.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API FMExprEnv *FM_CALL FM_ExprEnv_Constructor1(FMCallError *error) {
  // The environment is tracked as live, so FM_ExprEnv_Delete can free it.
  return fmCall<FMExprEnv *>("FM_ExprEnv_Constructor1", error, nullptr,
                             [] { return handle(handOut(ObjectKind::Env, new ExprEnv())); });
}
FM_API void FM_CALL FM_ExprEnv_Delete(FMExprEnv *env, FMCallError *error) {
  fmCallVoid("FM_ExprEnv_Delete", error,
             [&] { takeBack(ObjectKind::Env, impl(env), "FM_ExprEnv_Delete"); });
}

FM_API FMError FM_CALL FM_ExprEnv_Evaluate(const FMExprEnv *env, const FMText *expression,
                                           FMData *result, FMCallError *error) {
  // The fallback is kCalculation, so a thrown exception gives a calculation error. A null argument
  // gives kInvalidArgument instead.
  return fmCall<FMError>("FM_ExprEnv_Evaluate", error, error::kCalculation, [&]() -> FMError {
    if (env == nullptr || expression == nullptr || result == nullptr) return error::kInvalidArgument;
    // The expression goes in as UTF-16 units, the result is written into the caller's Data, and
    // evaluateCalculation's code is returned.
    return evaluateCalculation(*impl(env), impl(expression)->units(), *impl(result));
  });
}

FM_API FMError FM_CALL FM_ExprEnv_RegisterExternalFunction(
    const FMQuadChar *pluginId, int16_t functionId, const FMText *name, const FMText *prototype,
    int32_t minArgs, int32_t maxArgs, uint32_t flags, FMExtFunctionProc function,
    FMCallError *error) {
  return fmCall<FMError>(
      "FM_ExprEnv_RegisterExternalFunction", error, error::kInvalidArgument, [&]() -> FMError {
        // A maxArgs of -1 skips the comparison with minArgs. Any other maxArgs below minArgs is
        // rejected; for example, min 2 with max 1 is refused. An empty name is refused too.
        if (pluginId == nullptr || name == nullptr || prototype == nullptr || function == nullptr ||
            impl(name)->empty() || (maxArgs != -1 && maxArgs < minArgs))
          return error::kInvalidArgument;
        // A negative minArgs is raised to 0 before it is stored, so -3 becomes 0. The name and
        // prototype are kept as UTF-8 strings. registerFunction's own code is returned unchanged.
        return HostState::instance().registerFunction({*impl(pluginId), functionId,
                                                       impl(name)->toUtf8(),
                                                       impl(prototype)->toUtf8(),
                                                       std::max(minArgs, 0), maxArgs, flags, function});
      });
}

FM_API FMError FM_CALL FM_ExprEnv_UnRegisterExternalFunction(const FMQuadChar *pluginId,
                                                             int16_t functionId,
                                                             FMCallError *error) {
  return fmCall<FMError>("FM_ExprEnv_UnRegisterExternalFunction", error, error::kInvalidArgument,
                         [&]() -> FMError {
                           // Only the plug-in id is checked here. Whether functionId was
                           // registered is left to unregisterFunction, whose code is returned.
                           if (pluginId == nullptr) return error::kInvalidArgument;
                           return HostState::instance().unregisterFunction(*impl(pluginId),
                                                                           functionId);
                         });
}
