// The FM_* calls of FileMaker's support library, each with the error record
// it takes last. Inside the native host only fm_calls.cpp includes this: the
// rest of the host makes these calls through fm::Calls, which gives every call
// a fresh record and checks it.
#pragma once

#include "fm_plugin.h"

extern "C" {

// ---- texts ----
FM_API FMText *FM_CALL FM_Text_Constructor1(FMCallError *error);
// Frees a text made by FM_Text_Constructor1; it returns nothing, so a failure shows only in the
// error record, as with every void call in this list.
FM_API void FM_CALL FM_Text_Delete(FMText *text, FMCallError *error);
// Reads units up to the first zero unit; the length form below takes an explicit count of UTF-16
// units instead of a terminator.
FM_API void FM_CALL FM_Text_AssignUnicode(FMText *text, const FMUniChar *zeroTerminated,
                                          FMCallError *error);
FM_API void FM_CALL FM_Text_AssignUnicodeWithLength(FMText *text, const FMUniChar *units,
                                                    uint32_t length, FMCallError *error);
// Answers the text's size as a 32-bit count; FM_Text_GetUnicode from position 0 with any larger
// count gives the whole text, since a range past the end is cut there.
FM_API uint32_t FM_CALL FM_Text_GetSize(const FMText *text, FMCallError *error);
// Copies `count` units from `position` on; a range past the end is cut at the end.
FM_API void FM_CALL FM_Text_GetUnicode(const FMText *text, FMUniChar *buffer, uint32_t position,
                                       uint32_t count, FMCallError *error);
// Appends `size` units of `other` from `position` on; 0xFFFFFFFF means the rest.
FM_API void FM_CALL FM_Text_AppendText(FMText *text, const FMText *other, uint32_t position,
                                       uint32_t size, FMCallError *error);
// Applies one character style to `size` units starting at `position`; the style is built with the
// FM_CharacterStyle calls below.
FM_API void FM_CALL FM_Text_SetStyle(FMText *text, const FMCharacterStyle *style,
                                     uint32_t position, uint32_t size, FMCallError *error);
// Reads the style in effect at one position into a caller-made style object;
// FM_Text_GetDefaultStyle fills the same kind of object without a position.
FM_API void FM_CALL FM_Text_GetStyle(const FMText *text, FMCharacterStyle *style,
                                     uint32_t position, FMCallError *error);
FM_API void FM_CALL FM_Text_GetDefaultStyle(const FMText *text, FMCharacterStyle *style,
                                            FMCallError *error);

// ---- character styles and colours ----
FM_API FMCharacterStyle *FM_CALL FM_CharacterStyle_Constructor1(FMCallError *error);
FM_API void FM_CALL FM_CharacterStyle_Delete(FMCharacterStyle *style, FMCallError *error);
// Face, font and size are each one 16-bit value, and each setter has a matching getter below.
FM_API void FM_CALL FM_CharacterStyle_SetFace(FMCharacterStyle *style, uint16_t face,
                                              FMCallError *error);
FM_API uint16_t FM_CALL FM_CharacterStyle_GetFace(const FMCharacterStyle *style,
                                                  FMCallError *error);
FM_API void FM_CALL FM_CharacterStyle_SetFont(FMCharacterStyle *style, uint16_t font,
                                              FMCallError *error);
FM_API uint16_t FM_CALL FM_CharacterStyle_GetFont(const FMCharacterStyle *style,
                                                  FMCallError *error);
FM_API void FM_CALL FM_CharacterStyle_SetSize(FMCharacterStyle *style, uint16_t size,
                                              FMCallError *error);
FM_API uint16_t FM_CALL FM_CharacterStyle_GetSize(const FMCharacterStyle *style,
                                                  FMCallError *error);
// The colour has no getter in this list; it is built separately with the FM_Color calls and passed
// by address.
FM_API void FM_CALL FM_CharacterStyle_SetColor(FMCharacterStyle *style, const FMColor *color,
                                               FMCallError *error);

FM_API FMColor *FM_CALL FM_Color_Constructor1(FMCallError *error);
FM_API void FM_CALL FM_Color_Delete(FMColor *color, FMCallError *error);
// Each channel is 8 bits, 0 to 255, and alpha is set the same way as red, green and blue.
FM_API void FM_CALL FM_Color_SetRed(FMColor *color, uint8_t value, FMCallError *error);
FM_API void FM_CALL FM_Color_SetGreen(FMColor *color, uint8_t value, FMCallError *error);
FM_API void FM_CALL FM_Color_SetBlue(FMColor *color, uint8_t value, FMCallError *error);
FM_API void FM_CALL FM_Color_SetAlpha(FMColor *color, uint8_t value, FMCallError *error);

// ---- fixed-point numbers ----
FM_API FMFixPt *FM_CALL FM_FixPt_Constructor1(int32_t value, int32_t precision,
                                              FMCallError *error);
FM_API void FM_CALL FM_FixPt_Delete(FMFixPt *number, FMCallError *error);
FM_API void FM_CALL FM_FixPt_AssignInt(FMFixPt *number, int32_t value, FMCallError *error);
// Three readings of one number: 32-bit, 64-bit and double; FM_FixPt_AsLong64 is the one for values
// outside -2147483648 to 2147483647.
FM_API int32_t FM_CALL FM_FixPt_AsLong(const FMFixPt *number, FMCallError *error);
FM_API int64_t FM_CALL FM_FixPt_AsLong64(const FMFixPt *number, FMCallError *error);
FM_API double FM_CALL FM_FixPt_AsFloat(const FMFixPt *number, FMCallError *error);

// ---- date-times (day 1 is 1 January of year 1) ----
FM_API FMDateTime *FM_CALL FM_DateTime_Constructor1(FMCallError *error);
FM_API void FM_CALL FM_DateTime_Delete(FMDateTime *dateTime, FMCallError *error);
// Answers a day count from 1 January of year 1, so 2 January of year 1 answers 2.
FM_API int32_t FM_CALL FM_DateTime_GetDaysSinceEpoch(const FMDateTime *dateTime,
                                                     FMCallError *error);
// This call and the next write into a caller-made FMFixPt `out` instead of returning a value, so a
// number must be constructed first.
FM_API void FM_CALL FM_DateTime_GetSecsSinceMidnight(const FMDateTime *dateTime, FMFixPt *out,
                                                     FMCallError *error);
FM_API void FM_CALL FM_DateTime_GetSecondsSinceEpoch(const FMDateTime *dateTime, FMFixPt *out,
                                                     FMCallError *error);
// Year, month and day arrive as FMFixPt objects, unlike the time setter below, which takes plain
// integers.
FM_API void FM_CALL FM_DateTime_SetNormalizedDate2(FMDateTime *dateTime, const FMFixPt *year,
                                                   const FMFixPt *month, const FMFixPt *day,
                                                   FMCallError *error);
// Hour is 64 bits wide, while minute and second are 16 bits and microsecond 32 bits.
FM_API void FM_CALL FM_DateTime_SetNormalizedTime1(FMDateTime *dateTime, int64_t hour,
                                                   int16_t minute, int16_t second,
                                                   int32_t microsecond, FMCallError *error);
FM_API void FM_CALL FM_DateTime_SetSecsSinceMidnight(FMDateTime *dateTime, const FMFixPt *secs,
                                                     FMCallError *error);

// ---- four-character codes ----
FM_API FMQuadChar *FM_CALL FM_QuadChar_Constructor1(FMCallError *error);
// Builds a code from four characters, c0 to c3; GetMacType and SetMacType read and write the same
// code as one 32-bit value.
FM_API FMQuadChar *FM_CALL FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3,
                                                    FMCallError *error);
FM_API void FM_CALL FM_QuadChar_Delete(FMQuadChar *code, FMCallError *error);
FM_API uint32_t FM_CALL FM_QuadChar_GetMacType(const FMQuadChar *code, FMCallError *error);
FM_API void FM_CALL FM_QuadChar_SetMacType(FMQuadChar *code, uint32_t value, FMCallError *error);

// ---- containers ----
FM_API FMBinaryData *FM_CALL FM_BinaryData_Constructor1(FMCallError *error);
FM_API FMBinaryData *FM_CALL FM_BinaryData_Constructor2(const FMBinaryData *copyFrom,
                                                        FMCallError *error);
FM_API void FM_CALL FM_BinaryData_Delete(FMBinaryData *binary, FMCallError *error);
// Number of streams as a signed 32-bit count; GetSize, GetType and GetData each pick one of these
// streams by index.
FM_API int32_t FM_CALL FM_BinaryData_GetCount(const FMBinaryData *binary, FMCallError *error);
// Covers every stream together, whereas FM_BinaryData_GetSize answers for one stream.
FM_API uint32_t FM_CALL FM_BinaryData_GetTotalSize(const FMBinaryData *binary,
                                                   FMCallError *error);
FM_API uint32_t FM_CALL FM_BinaryData_GetSize(const FMBinaryData *binary, int32_t index,
                                              FMCallError *error);
FM_API void FM_CALL FM_BinaryData_GetType(const FMBinaryData *binary, int32_t index,
                                          FMQuadChar *type, FMCallError *error);
// Copies `amount` bytes from `offset` within one stream into `buffer`, which must hold that many
// bytes; a failure can show in the returned FMError as well as in the record, so both are checked.
FM_API FMError FM_CALL FM_BinaryData_GetData(const FMBinaryData *binary, int32_t index,
                                             uint32_t offset, uint32_t amount, void *buffer,
                                             FMCallError *error);
// Adds a stream tagged by a four-character type; FM_BinaryData_Remove takes the same type and
// answers whether it removed one.
FM_API FMError FM_CALL FM_BinaryData_Add(FMBinaryData *binary, const FMQuadChar *type,
                                         uint32_t amount, const void *buffer, FMCallError *error);
FM_API bool FM_CALL FM_BinaryData_Remove(FMBinaryData *binary, const FMQuadChar *type,
                                         FMCallError *error);
FM_API void FM_CALL FM_BinaryData_RemoveAll(FMBinaryData *binary, FMCallError *error);

// ---- data values ----
FM_API FMData *FM_CALL FM_Data_Constructor1(FMCallError *error);
FM_API void FM_CALL FM_Data_Delete(FMData *data, FMCallError *error);
// Answers an FMDataType code from fm_plugin.h, for example 1 for text or 6 for binary.
FM_API int32_t FM_CALL FM_Data_GetNativeType(const FMData *data, FMCallError *error);
FM_API bool FM_CALL FM_Data_IsEmpty(const FMData *data, FMCallError *error);
// The locale this value carries, the same kind of object that FM_Data_SetAsText takes with its
// text.
FM_API const FMLocale *FM_CALL FM_Data_GetLocale(const FMData *data, FMCallError *error);
// The value as text; null when the value cannot be rendered as text.
FM_API const FMText *FM_CALL FM_Data_GetAsText(const FMData *data, FMCallError *error);
// Stores the text as the given native type, read with the given locale; a failure can appear in
// the FMError result as well as in the record.
FM_API FMError FM_CALL FM_Data_SetAsText(FMData *data, const FMText *text, const FMLocale *locale,
                                         int32_t nativeType, FMCallError *error);
// This reader and the two after it answer const objects, which the caller only reads through.
FM_API const FMFixPt *FM_CALL FM_Data_GetAsNumber(const FMData *data, FMCallError *error);
FM_API const FMDateTime *FM_CALL FM_Data_GetAsDate(const FMData *data, FMCallError *error);
FM_API const FMDateTime *FM_CALL FM_Data_GetAsTimeStamp(const FMData *data, FMCallError *error);
// The date-time setters store the value as the given native type.
FM_API void FM_CALL FM_Data_SetAsDate(FMData *data, const FMDateTime *date, int32_t nativeType,
                                      FMCallError *error);
FM_API void FM_CALL FM_Data_SetAsTime(FMData *data, const FMDateTime *time, int32_t nativeType,
                                      FMCallError *error);
FM_API void FM_CALL FM_Data_SetAsTimeStamp(FMData *data, const FMDateTime *timeStamp,
                                           int32_t nativeType, FMCallError *error);
FM_API const FMBinaryData *FM_CALL FM_Data_GetBinaryData(const FMData *data, FMCallError *error);
FM_API FMError FM_CALL FM_Data_SetBinaryData(FMData *data, const FMBinaryData *binary,
                                             bool forceBinaryNativeType, FMCallError *error);

// ---- data vectors (function arguments, SQL parameters) ----
FM_API FMDataVect *FM_CALL FM_DataVect_Constructor1(FMCallError *error);
FM_API void FM_CALL FM_DataVect_Delete(FMDataVect *vector, FMCallError *error);
// Number of values, the bound for the index of FM_DataVect_At.
FM_API uint32_t FM_CALL FM_DataVect_Size(const FMDataVect *vector, FMCallError *error);
FM_API const FMData *FM_CALL FM_DataVect_At(const FMDataVect *vector, uint32_t index,
                                            FMCallError *error);

// ---- calculation environments ----
FM_API FMExprEnv *FM_CALL FM_ExprEnv_Constructor1(FMCallError *error);
FM_API void FM_CALL FM_ExprEnv_Delete(FMExprEnv *env, FMCallError *error);
// Evaluates an expression text in this environment into a caller-made FMData; both the FMError
// result and the record report failure.
FM_API FMError FM_CALL FM_ExprEnv_Evaluate(const FMExprEnv *env, const FMText *expression,
                                           FMData *result, FMCallError *error);
// Registers one external function under pluginId and functionId for minArgs to maxArgs arguments;
// the callback receives functionId, so one procedure can serve several ids.
FM_API FMError FM_CALL FM_ExprEnv_RegisterExternalFunction(
    const FMQuadChar *pluginId, int16_t functionId, const FMText *name, const FMText *prototype,
    int32_t minArgs, int32_t maxArgs, uint32_t flags, FMExtFunctionProc function,
    FMCallError *error);
// Removes a registration by the same pluginId and functionId pair it was registered with.
FM_API FMError FM_CALL FM_ExprEnv_UnRegisterExternalFunction(const FMQuadChar *pluginId,
                                                             int16_t functionId,
                                                             FMCallError *error);

} // extern "C"
