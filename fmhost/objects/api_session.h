// The session and file entries of FileMaker 15 and later, declared for the
// stand-in's own use and its tests. A plug-in never links to them: it looks
// them up, as older FileMaker lacks them.
#pragma once

#include "fm_library.h"

extern "C" {
FM_API uintptr_t FM_CALL FM_ExprEnv_SessionID(const FMExprEnv *env, FMCallError *error);
FM_API uintptr_t FM_CALL FM_ExprEnv_FileID(const FMExprEnv *env, FMCallError *error);
}
