// FM_ExprEnv_ExecuteSQL: SQL as FileMaker releases before 19 run it. Only the
// stand-in that plays such a release has this entry (libFMWrapper in
// legacy-sql/).
#include "app/host_state.h"
#include "calc/calc_error.h"
#include "calc/sql_runner.h"
#include "objects/api_sql.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API FMError FM_CALL FM_ExprEnv_ExecuteSQL(const FMExprEnv *env, const FMText *query,
                                             FMData *result, FMUniChar columnSeparator,
                                             FMUniChar rowSeparator, FMCallError *error) {
  return fmCall<FMError>("FM_ExprEnv_ExecuteSQL", error, error::kSql, [&]() -> FMError {
    if (env == nullptr || query == nullptr || result == nullptr) return error::kInvalidArgument;
    if (!impl(env)->bound) return error::kNoFileOpen;
    HostState::instance().recordSqlEntry("FM_ExprEnv_ExecuteSQL");
    try {
      impl(result)->setText(runSql(impl(query)->toUtf8(), columnSeparator, rowSeparator));
      return error::kNone;
    } catch (const CalcError &failure) {
      return failure.code;
    }
  });
}
