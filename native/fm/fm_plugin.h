// Our declaration of FileMaker's plug-in interface at the binary level: the
// packed call block the entry point receives, the message codes, the calling
// convention of every target and the error record that every FM_* call of
// FileMaker's support library (fm_library.h) takes last. The stand-in in
// fmhost/ implements exactly this; call_block_layout.cpp checks the block's
// byte offsets for every target we build.
#pragma once

#include <cstdint>

// Calling conventions. On 32-bit Windows the entry point and the library use
// the C convention while the three callbacks use stdcall; 64-bit targets have
// one convention.
#if defined(_WIN32) && !defined(_WIN64)
#define FM_CALL __cdecl
#define FM_CALLBACK __stdcall
#else
#define FM_CALL
#define FM_CALLBACK
#endif

#if defined(_WIN32)
#if defined(FMWRAPPER_IMPLEMENTATION)
#define FM_API extern "C" __declspec(dllexport)
#else
#define FM_API extern "C" __declspec(dllimport)
#endif
#else
#define FM_API extern "C" __attribute__((visibility("default")))
#endif

extern "C" {

// FileMaker objects are opaque to the plug-in: it only holds their addresses.
// Where FileMaker's own declarations pass an object by reference, the binary
// interface passes its address, as here.
struct FMText;
struct FMCharacterStyle;
struct FMColor;
struct FMData;
struct FMLocale;
struct FMFixPt;
struct FMDateTime;
struct FMBinaryData;
struct FMQuadChar;
struct FMDataVect;
struct FMExprEnv;

using FMError = int16_t;    // 0 means no error
using FMUniChar = uint16_t; // one UTF-16 code unit

// The error record every FM_* call takes as its last argument. The caller
// makes a fresh one per call (version 1, code 0) and reads the code after it.
struct FMCallError {
  int32_t version;
  int32_t code;
};
constexpr int32_t kFMCallErrorVersion = 1;
constexpr int32_t kFMCallNoError = 0;
constexpr int32_t kFMCallOutOfMemory = 1;
constexpr int32_t kFMCallFailed = 2;

// Native types of a data value.
enum FMDataType : int32_t {
  kDTInvalid = 0,
  kDTText = 1,
  kDTNumber = 2,
  kDTDate = 3,
  kDTTime = 4,
  kDTTimeStamp = 5,
  kDTBinary = 6,
  kDTBoolean = 7,
};

// Message codes carried in the call block.
enum FMMessage : uint8_t {
  kFMXT_Init = 0,
  kFMXT_Idle = 1,
  kFMXT_Shutdown = 4,
  kFMXT_DoAppPreferences = 5,
  kFMXT_GetString = 7,
  kFMXT_SessionShutdown = 8, // sent only when the options string asks for it
  kFMXT_FileShutdown = 9,    // likewise
};

// Application types (parameter 1 of init).
enum FMApplicationType : uint8_t {
  kFMXT_Developer = 0,
  kFMXT_Pro = 1,
  kFMXT_Runtime = 2,
  kFMXT_Server = 3,
  kFMXT_WebPublishing = 4,
  kFMXT_Mobile = 5,
  kFMXT_Xdbc = 6, // the ODBC/JDBC process
  kFMXT_ServerScripting = 7,
  kFMXT_CustomWebPublishing = 8,
  kFMXT_DataApi = 9, // the Data API process, headless
};

// Get-string ids.
enum FMStringId : uint8_t {
  kFMXT_NameStr = 128,
  kFMXT_AppConfigStr = 129,
  kFMXT_OptionsStr = 131,
};

// Init answers. A 64-bit plug-in answers the interface version that 64-bit
// plug-ins belong to; the 32-bit build keeps the version it always answered.
constexpr intptr_t kDoNotEnable = -2;
#if UINTPTR_MAX > 0xFFFFFFFFu
constexpr intptr_t kCurrentExtnVersion = 53;
#else
constexpr intptr_t kCurrentExtnVersion = 51;
#endif

struct FMCallBlock;

// Callbacks FileMaker hands to the plug-in, and the plug-in's function callback.
using FMExtFunctionProc = FMError(FM_CALLBACK *)(int16_t functionId, const FMExprEnv *env,
                                                 const FMDataVect *args, FMData *result);
using FMStartScriptProc = FMError(FM_CALLBACK *)(const FMText *fileName, const FMText *scriptName,
                                                 uint8_t control, const FMData *parameter);
using FMCurrentEnvProc = FMError(FM_CALLBACK *)(FMExprEnv *env);
using FMExternCallProcPtr = void(FM_CALL *)(FMCallBlock *);

// The call block FileMaker passes with every message. Packed: no padding
// between fields on any compiler or platform. The unused id is 32 bits wide on
// 64-bit Linux and macOS and 16 bits everywhere else.
#if !defined(_WIN32) && UINTPTR_MAX > 0xFFFFFFFFu
using FMUnusedId = int32_t;
#else
using FMUnusedId = int16_t;
#endif

#pragma pack(push, 1)
struct FMCallBlock {
  int16_t apiVersion;
  FMUnusedId unusedId;             // -1 from FileMaker 19 on
  FMExternCallProcPtr entryPoint;  // the plug-in's own FMExternCallProc
  uint8_t unusedFlag;
  uint8_t message;                 // FMMessage
  uint8_t unsafeCalls;             // nonzero while calls back into FileMaker are unsafe
  uint8_t param1;                  // init: application type; idle: idle state; get-string: string id
  uintptr_t param2;                // init: FileMaker's version text (UTF-16, zero-terminated)
  uintptr_t param3;                // get-string: answer buffer capacity in UTF-16 units
  intptr_t instanceID;             // the plug-in's own module handle
  intptr_t result;                 // init: the answer; get-string: the answer buffer
  intptr_t unused;
  FMStartScriptProc cStartScript;
  FMCurrentEnvProc cCurrentEnv;
};
#pragma pack(pop)

// SQL. Each FileMaker generation has one of these two entries, so a plug-in
// looks them up when it is loaded (never links to them); the types below are
// for that lookup. FileMaker 19 and later: the query runs against the named
// file, with a vector of parameter values.
using FMExecuteFileSqlTextResultProc = FMError(FM_CALL *)(
    const FMExprEnv *env, const FMText *query, const FMText *fileName,
    const FMDataVect *parameters, FMData *result, FMUniChar columnSeparator,
    FMUniChar rowSeparator, FMCallError *error);
// Releases before 19.
using FMExecuteSqlProc = FMError(FM_CALL *)(const FMExprEnv *env, const FMText *query,
                                            FMData *result, FMUniChar columnSeparator,
                                            FMUniChar rowSeparator, FMCallError *error);
constexpr const char kExecuteFileSqlTextResultName[] = "FM_ExprEnv_ExecuteFileSQLTextResult";
constexpr const char kExecuteSqlName[] = "FM_ExprEnv_ExecuteSQL";

// Sessions. On a server every calculation runs in a session and a file;
// these two entries (API version 56, FileMaker 15, and later) answer their
// ids for a calculation's environment. An id may be reused once its session
// or file has shut down. Earlier releases lack them, so a plug-in looks them
// up when it is loaded.
using FMExprEnvIdProc = uintptr_t(FM_CALL *)(const FMExprEnv *env, FMCallError *error);
constexpr const char kSessionIdName[] = "FM_ExprEnv_SessionID";
constexpr const char kFileIdName[] = "FM_ExprEnv_FileID";

} // extern "C"
