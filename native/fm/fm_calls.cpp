/*
 * Wraps each FM_* call of FileMaker's support library in a Calls method that hands the call a
 * fresh FMCallError record and reads the code afterwards. The templates run, runVoid and runDelete
 * do this for calls with a result, calls without one, and frees; the macros pass each call's name
 * as text so fail can record it. All methods share failure_: the first failing call sets it, after
 * which run and runVoid no longer call FileMaker and return their fallback, while runDelete still
 * frees any non-null object. The SQL entry points are looked up once, and executeSql picks between
 * them.
 */
#include "fm_calls.h"

#include "fm_library.h"
#include "platform.h"

// Each wrapper names its FM_* call once: RUN passes the name along for the
// failure it may record.
#define RUN(fallback, function, ...) run(#function, fallback, function __VA_OPT__(, ) __VA_ARGS__)
// In each macro #function turns the call into its name, such as "FM_Text_Delete", for fail;
// __VA_OPT__ adds the comma only when arguments follow, so a call taking nothing but the record,
// like FM_Text_Constructor1, still expands correctly.
#define RUN_VOID(function, ...) runVoid(#function, function __VA_OPT__(, ) __VA_ARGS__)
#define RUN_DELETE(function, object) runDelete(#function, function, object)

namespace fm {

namespace {

// The two SQL entries found by symbol in FileMaker's library; a null member is treated as that
// entry being absent.
struct SqlEntries {
  FMExecuteFileSqlTextResultProc fileSql = nullptr;
  FMExecuteSqlProc legacySql = nullptr;
};

const SqlEntries &sqlEntries() {
  // A function-local static is initialised once, on first use and thread-safely, so both symbols
  // are looked up a single time for the process.
  static const SqlEntries entries{
      reinterpret_cast<FMExecuteFileSqlTextResultProc>(
          platform::findFileMakerSymbol(kExecuteFileSqlTextResultName)),
      reinterpret_cast<FMExecuteSqlProc>(platform::findFileMakerSymbol(kExecuteSqlName))};
  return entries;
}

} // namespace

SqlEntry sqlEntry() {
  const SqlEntries &entries = sqlEntries();
  // The file-bound entry wins when the library offers both.
  if (entries.fileSql != nullptr) return SqlEntry::FileSqlTextResult;
  if (entries.legacySql != nullptr) return SqlEntry::LegacyExecuteSql;
  return SqlEntry::None;
}

const char *sqlEntryName(SqlEntry entry) {
  switch (entry) {
  case SqlEntry::FileSqlTextResult: return kExecuteFileSqlTextResultName;
  case SqlEntry::LegacyExecuteSql: return kExecuteSqlName;
  case SqlEntry::None: break;
  }
  // None, and any value outside the enum, give "none".
  return "none";
}

void Calls::fail(const char *call, int32_t code) {
  // Later failures are dropped, so failure() names the call that stopped the chain, not the last
  // one tried.
  if (!failure_) failure_ = Failure{call, code};
}

template <class Result, class Function, class... Args>
Result Calls::run(const char *call, Result fallback, Function function, Args... args) {
  // After any failure the function is not called at all; the caller gets fallback, the same value
  // a failing call yields.
  if (failure_) return fallback;
  FMCallError record{kFMCallErrorVersion, kFMCallNoError};
  // The record goes after the call's own arguments and starts as version plus no-error, so only a
  // code FileMaker writes into it marks a failure.
  Result result = function(args..., &record);
  if (record.code != kFMCallNoError) {
    fail(call, record.code);
    // Whatever the call returned is discarded: a failing FM_Text_GetSize answers 0 whatever number
    // it produced.
    return fallback;
  }
  return result;
}

template <class Function, class... Args> void Calls::runVoid(const char *call, Function function, Args... args) {
  // Same rules as run, with nothing to return.
  if (failure_) return;
  FMCallError record{kFMCallErrorVersion, kFMCallNoError};
  function(args..., &record);
  if (record.code != kFMCallNoError) fail(call, record.code);
}

template <class Function, class Object> void Calls::runDelete(const char *call, Function function, Object *object) {
  // A null object is skipped, which covers constructors that answered their null fallback;
  // failure_ is not checked, so objects made before a failure are still freed, and a failing
  // delete can still become the first failure.
  if (object == nullptr) return;
  FMCallError record{kFMCallErrorVersion, kFMCallNoError};
  function(object, &record);
  if (record.code != kFMCallNoError) fail(call, record.code);
}

// ---- texts ----
FMText *Calls::textConstructor1() { return RUN(static_cast<FMText *>(nullptr), FM_Text_Constructor1); }
void Calls::textDelete(FMText *text) { RUN_DELETE(FM_Text_Delete, text); }
void Calls::textAssignUnicode(FMText *text, const FMUniChar *zeroTerminated) {
  RUN_VOID(FM_Text_AssignUnicode, text, zeroTerminated);
}
void Calls::textAssignUnicodeWithLength(FMText *text, const FMUniChar *units, uint32_t length) {
  RUN_VOID(FM_Text_AssignUnicodeWithLength, text, units, length);
}
// 0 is both an empty text's size and the fallback; callers tell them apart with failed().
uint32_t Calls::textGetSize(const FMText *text) { return RUN(uint32_t{0}, FM_Text_GetSize, text); }
void Calls::textGetUnicode(const FMText *text, FMUniChar *buffer, uint32_t position, uint32_t count) {
  RUN_VOID(FM_Text_GetUnicode, text, buffer, position, count);
}
void Calls::textAppendText(FMText *text, const FMText *other, uint32_t position, uint32_t size) {
  RUN_VOID(FM_Text_AppendText, text, other, position, size);
}
void Calls::textSetStyle(FMText *text, const FMCharacterStyle *style, uint32_t position, uint32_t size) {
  RUN_VOID(FM_Text_SetStyle, text, style, position, size);
}
void Calls::textGetStyle(const FMText *text, FMCharacterStyle *style, uint32_t position) {
  RUN_VOID(FM_Text_GetStyle, text, style, position);
}
void Calls::textGetDefaultStyle(const FMText *text, FMCharacterStyle *style) {
  RUN_VOID(FM_Text_GetDefaultStyle, text, style);
}

// ---- character styles and colours ----
FMCharacterStyle *Calls::styleConstructor1() {
  return RUN(static_cast<FMCharacterStyle *>(nullptr), FM_CharacterStyle_Constructor1);
}
void Calls::styleDelete(FMCharacterStyle *style) { RUN_DELETE(FM_CharacterStyle_Delete, style); }
void Calls::styleSetFace(FMCharacterStyle *style, uint16_t face) { RUN_VOID(FM_CharacterStyle_SetFace, style, face); }
uint16_t Calls::styleGetFace(const FMCharacterStyle *style) {
  return RUN(uint16_t{0}, FM_CharacterStyle_GetFace, style);
}
void Calls::styleSetFont(FMCharacterStyle *style, uint16_t font) { RUN_VOID(FM_CharacterStyle_SetFont, style, font); }
uint16_t Calls::styleGetFont(const FMCharacterStyle *style) {
  return RUN(uint16_t{0}, FM_CharacterStyle_GetFont, style);
}
void Calls::styleSetSize(FMCharacterStyle *style, uint16_t size) { RUN_VOID(FM_CharacterStyle_SetSize, style, size); }
uint16_t Calls::styleGetSize(const FMCharacterStyle *style) {
  return RUN(uint16_t{0}, FM_CharacterStyle_GetSize, style);
}
void Calls::styleSetColor(FMCharacterStyle *style, const FMColor *color) {
  RUN_VOID(FM_CharacterStyle_SetColor, style, color);
}
FMColor *Calls::colorConstructor1() { return RUN(static_cast<FMColor *>(nullptr), FM_Color_Constructor1); }
void Calls::colorDelete(FMColor *color) { RUN_DELETE(FM_Color_Delete, color); }
void Calls::colorSetRed(FMColor *color, uint8_t value) { RUN_VOID(FM_Color_SetRed, color, value); }
void Calls::colorSetGreen(FMColor *color, uint8_t value) { RUN_VOID(FM_Color_SetGreen, color, value); }
void Calls::colorSetBlue(FMColor *color, uint8_t value) { RUN_VOID(FM_Color_SetBlue, color, value); }
void Calls::colorSetAlpha(FMColor *color, uint8_t value) { RUN_VOID(FM_Color_SetAlpha, color, value); }

// ---- numbers and date-times ----
FMFixPt *Calls::fixPtConstructor1(int32_t value, int32_t precision) {
  return RUN(static_cast<FMFixPt *>(nullptr), FM_FixPt_Constructor1, value, precision);
}
void Calls::fixPtDelete(FMFixPt *number) { RUN_DELETE(FM_FixPt_Delete, number); }
void Calls::fixPtAssignInt(FMFixPt *number, int32_t value) { RUN_VOID(FM_FixPt_AssignInt, number, value); }
// Each numeric getter answers zero when skipped or failed, so check failed() before trusting a
// zero.
int32_t Calls::fixPtAsLong(const FMFixPt *number) { return RUN(int32_t{0}, FM_FixPt_AsLong, number); }
int64_t Calls::fixPtAsLong64(const FMFixPt *number) { return RUN(int64_t{0}, FM_FixPt_AsLong64, number); }
double Calls::fixPtAsFloat(const FMFixPt *number) { return RUN(0.0, FM_FixPt_AsFloat, number); }
FMDateTime *Calls::dateTimeConstructor1() {
  return RUN(static_cast<FMDateTime *>(nullptr), FM_DateTime_Constructor1);
}
void Calls::dateTimeDelete(FMDateTime *dateTime) { RUN_DELETE(FM_DateTime_Delete, dateTime); }
int32_t Calls::dateTimeGetDaysSinceEpoch(const FMDateTime *dateTime) {
  return RUN(int32_t{0}, FM_DateTime_GetDaysSinceEpoch, dateTime);
}
void Calls::dateTimeGetSecsSinceMidnight(const FMDateTime *dateTime, FMFixPt *out) {
  RUN_VOID(FM_DateTime_GetSecsSinceMidnight, dateTime, out);
}
void Calls::dateTimeGetSecondsSinceEpoch(const FMDateTime *dateTime, FMFixPt *out) {
  RUN_VOID(FM_DateTime_GetSecondsSinceEpoch, dateTime, out);
}
void Calls::dateTimeSetNormalizedDate2(FMDateTime *dateTime, const FMFixPt *year, const FMFixPt *month,
                                       const FMFixPt *day) {
  RUN_VOID(FM_DateTime_SetNormalizedDate2, dateTime, year, month, day);
}
void Calls::dateTimeSetNormalizedTime1(FMDateTime *dateTime, int64_t hour, int16_t minute, int16_t second,
                                       int32_t microsecond) {
  RUN_VOID(FM_DateTime_SetNormalizedTime1, dateTime, hour, minute, second, microsecond);
}
void Calls::dateTimeSetSecsSinceMidnight(FMDateTime *dateTime, const FMFixPt *seconds) {
  RUN_VOID(FM_DateTime_SetSecsSinceMidnight, dateTime, seconds);
}

// ---- four-character codes and containers ----
FMQuadChar *Calls::quadCharConstructor1() {
  return RUN(static_cast<FMQuadChar *>(nullptr), FM_QuadChar_Constructor1);
}
FMQuadChar *Calls::quadCharConstructor2(char c0, char c1, char c2, char c3) {
  return RUN(static_cast<FMQuadChar *>(nullptr), FM_QuadChar_Constructor2, c0, c1, c2, c3);
}
void Calls::quadCharDelete(FMQuadChar *code) { RUN_DELETE(FM_QuadChar_Delete, code); }
uint32_t Calls::quadCharGetMacType(const FMQuadChar *code) { return RUN(uint32_t{0}, FM_QuadChar_GetMacType, code); }
void Calls::quadCharSetMacType(FMQuadChar *code, uint32_t value) { RUN_VOID(FM_QuadChar_SetMacType, code, value); }
FMBinaryData *Calls::binaryConstructor1() {
  return RUN(static_cast<FMBinaryData *>(nullptr), FM_BinaryData_Constructor1);
}
FMBinaryData *Calls::binaryConstructor2(const FMBinaryData *copyFrom) {
  return RUN(static_cast<FMBinaryData *>(nullptr), FM_BinaryData_Constructor2, copyFrom);
}
void Calls::binaryDelete(FMBinaryData *binary) { RUN_DELETE(FM_BinaryData_Delete, binary); }
int32_t Calls::binaryGetCount(const FMBinaryData *binary) { return RUN(int32_t{0}, FM_BinaryData_GetCount, binary); }
uint32_t Calls::binaryGetTotalSize(const FMBinaryData *binary) {
  return RUN(uint32_t{0}, FM_BinaryData_GetTotalSize, binary);
}
uint32_t Calls::binaryGetSize(const FMBinaryData *binary, int32_t index) {
  return RUN(uint32_t{0}, FM_BinaryData_GetSize, binary, index);
}
void Calls::binaryGetType(const FMBinaryData *binary, int32_t index, FMQuadChar *type) {
  RUN_VOID(FM_BinaryData_GetType, binary, index, type);
}
FMError Calls::binaryGetData(const FMBinaryData *binary, int32_t index, uint32_t offset, uint32_t amount,
                             void *buffer) {
  // -1 marks a failed or skipped call, never 0, so a caller testing for 0 does not take a skipped
  // call as success.
  return RUN(FMError{-1}, FM_BinaryData_GetData, binary, index, offset, amount, buffer);
}
FMError Calls::binaryAdd(FMBinaryData *binary, const FMQuadChar *type, uint32_t amount, const void *buffer) {
  return RUN(FMError{-1}, FM_BinaryData_Add, binary, type, amount, buffer);
}
bool Calls::binaryRemove(FMBinaryData *binary, const FMQuadChar *type) {
  // A skipped or failed removal answers false.
  return RUN(false, FM_BinaryData_Remove, binary, type);
}
void Calls::binaryRemoveAll(FMBinaryData *binary) { RUN_VOID(FM_BinaryData_RemoveAll, binary); }

// ---- data values and vectors ----
FMData *Calls::dataConstructor1() { return RUN(static_cast<FMData *>(nullptr), FM_Data_Constructor1); }
void Calls::dataDelete(FMData *data) { RUN_DELETE(FM_Data_Delete, data); }
int32_t Calls::dataGetNativeType(const FMData *data) {
  // A skipped or failed call reads as kDTInvalid.
  return RUN(int32_t{kDTInvalid}, FM_Data_GetNativeType, data);
}
// The fallback is true, so after a failure every value reads as empty.
bool Calls::dataIsEmpty(const FMData *data) { return RUN(true, FM_Data_IsEmpty, data); }
const FMLocale *Calls::dataGetLocale(const FMData *data) {
  return RUN(static_cast<const FMLocale *>(nullptr), FM_Data_GetLocale, data);
}
const FMText *Calls::dataGetAsText(const FMData *data) {
  return RUN(static_cast<const FMText *>(nullptr), FM_Data_GetAsText, data);
}
FMError Calls::dataSetAsText(FMData *data, const FMText *text, const FMLocale *locale, int32_t nativeType) {
  return RUN(FMError{-1}, FM_Data_SetAsText, data, text, locale, nativeType);
}
const FMFixPt *Calls::dataGetAsNumber(const FMData *data) {
  return RUN(static_cast<const FMFixPt *>(nullptr), FM_Data_GetAsNumber, data);
}
const FMDateTime *Calls::dataGetAsDate(const FMData *data) {
  return RUN(static_cast<const FMDateTime *>(nullptr), FM_Data_GetAsDate, data);
}
const FMDateTime *Calls::dataGetAsTimeStamp(const FMData *data) {
  return RUN(static_cast<const FMDateTime *>(nullptr), FM_Data_GetAsTimeStamp, data);
}
void Calls::dataSetAsTime(FMData *data, const FMDateTime *time) {
  // The native type argument is fixed to kDTTime here, as dataSetAsTimeStamp fixes kDTTimeStamp.
  RUN_VOID(FM_Data_SetAsTime, data, time, int32_t{kDTTime});
}
void Calls::dataSetAsTimeStamp(FMData *data, const FMDateTime *timeStamp) {
  RUN_VOID(FM_Data_SetAsTimeStamp, data, timeStamp, int32_t{kDTTimeStamp});
}
const FMBinaryData *Calls::dataGetBinaryData(const FMData *data) {
  return RUN(static_cast<const FMBinaryData *>(nullptr), FM_Data_GetBinaryData, data);
}
FMError Calls::dataSetBinaryData(FMData *data, const FMBinaryData *binary, bool forceBinaryNativeType) {
  return RUN(FMError{-1}, FM_Data_SetBinaryData, data, binary, forceBinaryNativeType);
}
FMDataVect *Calls::dataVectConstructor1() {
  return RUN(static_cast<FMDataVect *>(nullptr), FM_DataVect_Constructor1);
}
void Calls::dataVectDelete(FMDataVect *vector) { RUN_DELETE(FM_DataVect_Delete, vector); }
uint32_t Calls::dataVectSize(const FMDataVect *vector) { return RUN(uint32_t{0}, FM_DataVect_Size, vector); }
const FMData *Calls::dataVectAt(const FMDataVect *vector, uint32_t index) {
  return RUN(static_cast<const FMData *>(nullptr), FM_DataVect_At, vector, index);
}

// ---- calculation environments ----
FMExprEnv *Calls::exprEnvConstructor1() { return RUN(static_cast<FMExprEnv *>(nullptr), FM_ExprEnv_Constructor1); }
void Calls::exprEnvDelete(FMExprEnv *env) { RUN_DELETE(FM_ExprEnv_Delete, env); }
FMError Calls::exprEnvEvaluate(const FMExprEnv *env, const FMText *expression, FMData *result) {
  return RUN(FMError{-1}, FM_ExprEnv_Evaluate, env, expression, result);
}
FMError Calls::exprEnvRegisterExternalFunction(const FMQuadChar *pluginId, int16_t functionId, const FMText *name,
                                               const FMText *prototype, int32_t minArgs, int32_t maxArgs,
                                               uint32_t flags, FMExtFunctionProc function) {
  return RUN(FMError{-1}, FM_ExprEnv_RegisterExternalFunction, pluginId, functionId, name, prototype, minArgs,
             maxArgs, flags, function);
}
FMError Calls::exprEnvUnRegisterExternalFunction(const FMQuadChar *pluginId, int16_t functionId) {
  return RUN(FMError{-1}, FM_ExprEnv_UnRegisterExternalFunction, pluginId, functionId);
}

FMError Calls::executeSql(const FMExprEnv *env, const FMText *query, FMData *result, FMUniChar columnSeparator,
                          FMUniChar rowSeparator) {
  // Looked up before the failure check; the lookup itself makes no FM_* call.
  const SqlEntries &entries = sqlEntries();
  // Already failed: no SQL runs and the answer is -1.
  if (failure_) return -1;
  if (entries.fileSql == nullptr) {
    if (entries.legacySql == nullptr) {
      // Neither entry exists, so no call was made; the failure is recorded with kMissingEntry
      // under both names.
      fail("FM_ExprEnv_ExecuteFileSQLTextResult or FM_ExprEnv_ExecuteSQL", kMissingEntry);
      return -1;
    }
    // The legacy entry needs no file name and goes straight through run under its own name.
    return run(kExecuteSqlName, FMError{-1}, entries.legacySql, env, query, result, columnSeparator, rowSeparator);
  }
  // The file-bound entry wants the current file's name, got by evaluating this calculation in env.
  static constexpr char16_t kFileNameExpression[] = u"Get ( FileName )";
  FMError answer = -1;
  // If one of these constructors fails, the later ones are skipped and answer null; control still
  // reaches the deletes below, which free whichever objects were made.
  FMData *fileName = dataConstructor1();
  FMText *expression = textConstructor1();
  FMDataVect *parameters = dataVectConstructor1();
  textAssignUnicode(expression, reinterpret_cast<const FMUniChar *>(kFileNameExpression));
  // These two calls are skipped once anything has failed, leaving fileNameText null, but then it
  // is never read.
  const FMError nameError = exprEnvEvaluate(env, expression, fileName);
  const FMText *fileNameText = dataGetAsText(fileName);
  if (!failure_) {
    // Checked in order: a nonzero evaluation code comes back unchanged as the answer without
    // querying; a null text gives -1; otherwise the file-bound entry runs with the empty parameter
    // vector, and run turns a recorded failure into -1.
    answer = nameError != 0 ? nameError
             : fileNameText == nullptr ? FMError{-1}
                            : run(kExecuteFileSqlTextResultName, FMError{-1}, entries.fileSql, env, query,
                                  fileNameText, static_cast<const FMDataVect *>(parameters), result,
                                  columnSeparator, rowSeparator);
  }
  // Freed in reverse order of creation and even after a failure, since runDelete ignores failure_;
  // fileNameText is not used past this point.
  dataVectDelete(parameters);
  textDelete(expression);
  dataDelete(fileName);
  return answer;
}

} // namespace fm
