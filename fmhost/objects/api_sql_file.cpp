// FM_ExprEnv_ExecuteFileSQLTextResult: SQL as FileMaker 19 and later run it,
// against a named open file, with parameter values for the query's "?" places.
#include "app/host_state.h"
#include "calc/calc_error.h"
#include "calc/sql_runner.h"
#include "objects/api_sql.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API FMError FM_CALL FM_ExprEnv_ExecuteFileSQLTextResult(
    const FMExprEnv *env, const FMText *query, const FMText *fileName,
    const FMDataVect *parameters, FMData *result, FMUniChar columnSeparator,
    FMUniChar rowSeparator, FMCallError *error) {
  return fmCall<FMError>("FM_ExprEnv_ExecuteFileSQLTextResult", error, error::kSql, [&]() -> FMError {
    if (env == nullptr || query == nullptr || fileName == nullptr || parameters == nullptr ||
        result == nullptr)
      return error::kInvalidArgument;
    if (!impl(env)->bound) return error::kNoFileOpen;
    // The one open file is the one Get ( FileName ) names.
    if (impl(fileName)->toUtf8() != HostState::instance().getValue("FileName").value_or(""))
      return error::kFileMissing;
    std::vector<std::u16string> values;
    for (const Data *value : impl(parameters)->items) values.emplace_back(value->asText().units());
    HostState::instance().recordSqlEntry("FM_ExprEnv_ExecuteFileSQLTextResult");
    try {
      impl(result)->setText(runSql(impl(query)->toUtf8(), columnSeparator, rowSeparator, values));
      return error::kNone;
    } catch (const CalcError &failure) {
      return failure.code;
    }
  });
}
