// The two SQL entries, declared for the stand-in's own use and its tests. A
// plug-in never links to them: it looks up whichever one its FileMaker has.
#pragma once

#include "fm_library.h"

extern "C" {
FM_API FMError FM_CALL FM_ExprEnv_ExecuteFileSQLTextResult(
    const FMExprEnv *env, const FMText *query, const FMText *fileName,
    const FMDataVect *parameters, FMData *result, FMUniChar columnSeparator,
    FMUniChar rowSeparator, FMCallError *error);
FM_API FMError FM_CALL FM_ExprEnv_ExecuteSQL(const FMExprEnv *env, const FMText *query,
                                             FMData *result, FMUniChar columnSeparator,
                                             FMUniChar rowSeparator, FMCallError *error);
}
