// Our declaration of FileMaker's plug-in interface: the call block that the
// entry point receives, the message codes, and the FM_* object calls the
// native host makes. Written from what the host relies on; the stand-in in
// fmhost/ implements it on this machine.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define FM_API extern "C" __declspec(dllimport)
#define FM_CALL __stdcall
#else
#define FM_API extern "C" __attribute__((visibility("default")))
#define FM_CALL
#endif

extern "C" {

// FileMaker objects are opaque to the plug-in: it only holds their addresses.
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
};

// Get-string ids.
enum FMStringId : uint8_t {
  kFMXT_NameStr = 128,
  kFMXT_AppConfigStr = 129,
  kFMXT_OptionsStr = 131,
};

// Init answers.
constexpr intptr_t kDoNotEnable = -2;
constexpr intptr_t kCurrentExtnVersion = 51;

// Callbacks FileMaker hands to the plug-in.
using FMExtFunctionProc = FMError(FM_CALL *)(int16_t functionId, const FMExprEnv *env,
                                             const FMDataVect *args, FMData *result);
using FMStartScriptProc = FMError(FM_CALL *)(const FMText *fileName, const FMText *scriptName,
                                             uint8_t control, const FMData *parameter);
using FMCurrentEnvProc = FMError(FM_CALL *)(FMExprEnv *env);

// The call block FileMaker passes with every message, in field order.
struct FMCallBlock {
  int16_t apiVersion;
  uint8_t message;     // FMMessage
  uint8_t unsafeCalls; // nonzero while calls back into FileMaker are unsafe
  uint8_t param1;      // init: application type; idle: idle state; get-string: string id
  intptr_t param2;     // init: FileMaker's version text (UTF-16, zero-terminated)
  intptr_t param3;     // get-string: answer buffer capacity in UTF-16 units
  intptr_t instanceID; // the plug-in's own module handle
  intptr_t result;     // init: the answer; get-string: the answer buffer
  FMStartScriptProc cStartScript;
  FMCurrentEnvProc cCurrentEnv;
};

using FMExternCallProcPtr = void(FM_CALL *)(FMCallBlock *);

// ---- texts ----
FM_API FMText *FM_CALL FM_Text_Constructor1();
FM_API void FM_CALL FM_Text_Delete(FMText *text);
FM_API void FM_CALL FM_Text_AssignUnicode(FMText *text, const FMUniChar *zeroTerminated);
FM_API void FM_CALL FM_Text_AssignUnicodeWithLength(FMText *text, const FMUniChar *units,
                                                    uint32_t length);
FM_API uint32_t FM_CALL FM_Text_GetSize(const FMText *text);
// Copies `count` units from `position` on; a range past the end is cut at the end.
FM_API void FM_CALL FM_Text_GetUnicode(const FMText *text, FMUniChar *buffer, uint32_t position,
                                       uint32_t count);
// Appends `size` units of `other` from `position` on; 0xFFFFFFFF means the rest.
FM_API void FM_CALL FM_Text_AppendText(FMText *text, const FMText *other, uint32_t position,
                                       uint32_t size);
FM_API void FM_CALL FM_Text_SetStyle(FMText *text, const FMCharacterStyle *style,
                                     uint32_t position, uint32_t size);
FM_API void FM_CALL FM_Text_GetStyle(const FMText *text, FMCharacterStyle *style,
                                     uint32_t position);
FM_API void FM_CALL FM_Text_GetDefaultStyle(const FMText *text, FMCharacterStyle *style);

// ---- character styles and colours ----
FM_API FMCharacterStyle *FM_CALL FM_CharacterStyle_Constructor1();
FM_API void FM_CALL FM_CharacterStyle_Delete(FMCharacterStyle *style);
FM_API void FM_CALL FM_CharacterStyle_SetFace(FMCharacterStyle *style, uint16_t face);
FM_API uint16_t FM_CALL FM_CharacterStyle_GetFace(const FMCharacterStyle *style);
FM_API void FM_CALL FM_CharacterStyle_SetFont(FMCharacterStyle *style, uint16_t font);
FM_API uint16_t FM_CALL FM_CharacterStyle_GetFont(const FMCharacterStyle *style);
FM_API void FM_CALL FM_CharacterStyle_SetSize(FMCharacterStyle *style, uint16_t size);
FM_API uint16_t FM_CALL FM_CharacterStyle_GetSize(const FMCharacterStyle *style);
FM_API void FM_CALL FM_CharacterStyle_SetColor(FMCharacterStyle *style, const FMColor *color);

FM_API FMColor *FM_CALL FM_Color_Constructor1();
FM_API void FM_CALL FM_Color_Delete(FMColor *color);
FM_API void FM_CALL FM_Color_SetRed(FMColor *color, uint8_t value);
FM_API void FM_CALL FM_Color_SetGreen(FMColor *color, uint8_t value);
FM_API void FM_CALL FM_Color_SetBlue(FMColor *color, uint8_t value);
FM_API void FM_CALL FM_Color_SetAlpha(FMColor *color, uint8_t value);

// ---- fixed-point numbers ----
FM_API FMFixPt *FM_CALL FM_FixPt_Constructor1(int32_t value, int32_t precision);
FM_API void FM_CALL FM_FixPt_Delete(FMFixPt *number);
FM_API void FM_CALL FM_FixPt_AssignInt(FMFixPt *number, int32_t value);
FM_API int32_t FM_CALL FM_FixPt_AsLong(const FMFixPt *number);
FM_API double FM_CALL FM_FixPt_AsFloat(const FMFixPt *number);

// ---- date-times (day 1 is 1 January of year 1) ----
FM_API FMDateTime *FM_CALL FM_DateTime_Constructor1();
FM_API void FM_CALL FM_DateTime_Delete(FMDateTime *dateTime);
FM_API int32_t FM_CALL FM_DateTime_GetDaysSinceEpoch(const FMDateTime *dateTime);
FM_API void FM_CALL FM_DateTime_GetSecsSinceMidnight(const FMDateTime *dateTime, FMFixPt *out);
FM_API void FM_CALL FM_DateTime_GetSecondsSinceEpoch(const FMDateTime *dateTime, FMFixPt *out);
FM_API void FM_CALL FM_DateTime_SetNormalizedDate2(FMDateTime *dateTime, const FMFixPt *year,
                                                   const FMFixPt *month, const FMFixPt *day);
FM_API void FM_CALL FM_DateTime_SetNormalizedTime1(FMDateTime *dateTime, int64_t hour,
                                                   int16_t minute, int16_t second,
                                                   int32_t microsecond);
FM_API void FM_CALL FM_DateTime_SetSecsSinceMidnight(FMDateTime *dateTime, const FMFixPt *secs);

// ---- four-character codes ----
FM_API FMQuadChar *FM_CALL FM_QuadChar_Constructor1();
FM_API FMQuadChar *FM_CALL FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3);
FM_API void FM_CALL FM_QuadChar_Delete(FMQuadChar *code);
FM_API uint32_t FM_CALL FM_QuadChar_GetMacType(const FMQuadChar *code);
FM_API void FM_CALL FM_QuadChar_SetMacType(FMQuadChar *code, uint32_t value);

// ---- containers ----
FM_API FMBinaryData *FM_CALL FM_BinaryData_Constructor1();
FM_API FMBinaryData *FM_CALL FM_BinaryData_Constructor2(const FMBinaryData *copyFrom);
FM_API void FM_CALL FM_BinaryData_Delete(FMBinaryData *binary);
FM_API int32_t FM_CALL FM_BinaryData_GetCount(const FMBinaryData *binary);
FM_API uint32_t FM_CALL FM_BinaryData_GetTotalSize(const FMBinaryData *binary);
FM_API uint32_t FM_CALL FM_BinaryData_GetSize(const FMBinaryData *binary, int32_t index);
FM_API void FM_CALL FM_BinaryData_GetType(const FMBinaryData *binary, int32_t index,
                                          FMQuadChar *type);
FM_API FMError FM_CALL FM_BinaryData_GetData(const FMBinaryData *binary, int32_t index,
                                             uint32_t offset, uint32_t amount, void *buffer);
FM_API FMError FM_CALL FM_BinaryData_Add(FMBinaryData *binary, const FMQuadChar *type,
                                         uint32_t amount, const void *buffer);
FM_API bool FM_CALL FM_BinaryData_Remove(FMBinaryData *binary, const FMQuadChar *type);
FM_API void FM_CALL FM_BinaryData_RemoveAll(FMBinaryData *binary);

// ---- data values ----
FM_API FMData *FM_CALL FM_Data_Constructor1();
FM_API void FM_CALL FM_Data_Delete(FMData *data);
FM_API int32_t FM_CALL FM_Data_GetNativeType(const FMData *data);
FM_API bool FM_CALL FM_Data_IsEmpty(const FMData *data);
FM_API const FMLocale *FM_CALL FM_Data_GetLocale(const FMData *data);
// The value as text; null when the value cannot be rendered as text.
FM_API const FMText *FM_CALL FM_Data_GetAsText(const FMData *data);
FM_API FMError FM_CALL FM_Data_SetAsText(FMData *data, const FMText *text, const FMLocale *locale,
                                         int32_t nativeType);
FM_API const FMFixPt *FM_CALL FM_Data_GetAsNumber(const FMData *data);
FM_API const FMDateTime *FM_CALL FM_Data_GetAsDate(const FMData *data);
FM_API const FMDateTime *FM_CALL FM_Data_GetAsTimeStamp(const FMData *data);
FM_API FMError FM_CALL FM_Data_SetAsTime(FMData *data, const FMDateTime *time);
FM_API FMError FM_CALL FM_Data_SetAsTimeStamp(FMData *data, const FMDateTime *timeStamp);
FM_API const FMBinaryData *FM_CALL FM_Data_GetBinaryData(const FMData *data);
FM_API FMError FM_CALL FM_Data_SetBinaryData(FMData *data, const FMBinaryData *binary,
                                             bool forceBinaryNativeType);

// ---- argument vectors ----
FM_API uint32_t FM_CALL FM_DataVect_Size(const FMDataVect *vector);
FM_API const FMData *FM_CALL FM_DataVect_At(const FMDataVect *vector, uint32_t index);

// ---- calculation environments ----
FM_API FMExprEnv *FM_CALL FM_ExprEnv_Constructor1(int32_t kind);
FM_API void FM_CALL FM_ExprEnv_Delete(FMExprEnv *env);
FM_API FMError FM_CALL FM_ExprEnv_Evaluate(const FMExprEnv *env, const FMText *expression,
                                           FMData *result);
FM_API FMError FM_CALL FM_ExprEnv_ExecuteSQL(const FMExprEnv *env, const FMText *query,
                                             FMData *result, FMUniChar columnSeparator,
                                             FMUniChar rowSeparator);
FM_API FMError FM_CALL FM_ExprEnv_RegisterExternalFunction(
    const FMQuadChar *pluginId, int16_t functionId, const FMText *name, const FMText *prototype,
    int32_t minArgs, int32_t maxArgs, uint32_t flags, FMExtFunctionProc function);
FM_API FMError FM_CALL FM_ExprEnv_UnRegisterExternalFunction(const FMQuadChar *pluginId,
                                                             int16_t functionId);

} // extern "C"
