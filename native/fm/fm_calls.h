// The native host's only way into FileMaker's support library. Each method
// makes one FM_* call with a fresh error record and checks the code after it.
// The first failure is kept; after it no further call is made (each answers
// its fallback: 0, false or null), except the Delete calls, which still free
// what was made, so a failed call never hands a null object on to FileMaker.
#pragma once

#include "fm_plugin.h"

#include <cstdint>
#include <optional>

namespace fm {

struct Failure {
  const char *call; // the FM_* call that failed
  int32_t code;     // the record's code: 1 out of memory, 2 any other failure;
                    // kMissingEntry when the library has no such entry at all
};
constexpr int32_t kMissingEntry = -1;

// Which SQL entry this FileMaker's library offers, looked up once.
enum class SqlEntry { FileSqlTextResult, LegacyExecuteSql, None };
SqlEntry sqlEntry();
const char *sqlEntryName(SqlEntry entry);

class Calls {
public:
  Calls() = default;
  Calls(const Calls &) = delete;
  Calls &operator=(const Calls &) = delete;

  bool failed() const { return failure_.has_value(); }
  const std::optional<Failure> &failure() const { return failure_; }

  // ---- texts ----
  FMText *textConstructor1();
  void textDelete(FMText *text);
  void textAssignUnicode(FMText *text, const FMUniChar *zeroTerminated);
  void textAssignUnicodeWithLength(FMText *text, const FMUniChar *units, uint32_t length);
  uint32_t textGetSize(const FMText *text);
  void textGetUnicode(const FMText *text, FMUniChar *buffer, uint32_t position, uint32_t count);
  void textAppendText(FMText *text, const FMText *other, uint32_t position, uint32_t size);
  void textSetStyle(FMText *text, const FMCharacterStyle *style, uint32_t position, uint32_t size);
  void textGetStyle(const FMText *text, FMCharacterStyle *style, uint32_t position);
  void textGetDefaultStyle(const FMText *text, FMCharacterStyle *style);

  // ---- character styles and colours ----
  FMCharacterStyle *styleConstructor1();
  void styleDelete(FMCharacterStyle *style);
  void styleSetFace(FMCharacterStyle *style, uint16_t face);
  uint16_t styleGetFace(const FMCharacterStyle *style);
  void styleSetFont(FMCharacterStyle *style, uint16_t font);
  uint16_t styleGetFont(const FMCharacterStyle *style);
  void styleSetSize(FMCharacterStyle *style, uint16_t size);
  uint16_t styleGetSize(const FMCharacterStyle *style);
  void styleSetColor(FMCharacterStyle *style, const FMColor *color);
  FMColor *colorConstructor1();
  void colorDelete(FMColor *color);
  void colorSetRed(FMColor *color, uint8_t value);
  void colorSetGreen(FMColor *color, uint8_t value);
  void colorSetBlue(FMColor *color, uint8_t value);
  void colorSetAlpha(FMColor *color, uint8_t value);

  // ---- numbers and date-times ----
  FMFixPt *fixPtConstructor1(int32_t value, int32_t precision);
  void fixPtDelete(FMFixPt *number);
  void fixPtAssignInt(FMFixPt *number, int32_t value);
  int32_t fixPtAsLong(const FMFixPt *number);
  int64_t fixPtAsLong64(const FMFixPt *number);
  double fixPtAsFloat(const FMFixPt *number);
  FMDateTime *dateTimeConstructor1();
  void dateTimeDelete(FMDateTime *dateTime);
  int32_t dateTimeGetDaysSinceEpoch(const FMDateTime *dateTime);
  void dateTimeGetSecsSinceMidnight(const FMDateTime *dateTime, FMFixPt *out);
  void dateTimeGetSecondsSinceEpoch(const FMDateTime *dateTime, FMFixPt *out);
  void dateTimeSetNormalizedDate2(FMDateTime *dateTime, const FMFixPt *year, const FMFixPt *month,
                                  const FMFixPt *day);
  void dateTimeSetNormalizedTime1(FMDateTime *dateTime, int64_t hour, int16_t minute,
                                  int16_t second, int32_t microsecond);
  void dateTimeSetSecsSinceMidnight(FMDateTime *dateTime, const FMFixPt *seconds);

  // ---- four-character codes and containers ----
  FMQuadChar *quadCharConstructor1();
  FMQuadChar *quadCharConstructor2(char c0, char c1, char c2, char c3);
  void quadCharDelete(FMQuadChar *code);
  uint32_t quadCharGetMacType(const FMQuadChar *code);
  void quadCharSetMacType(FMQuadChar *code, uint32_t value);
  FMBinaryData *binaryConstructor1();
  FMBinaryData *binaryConstructor2(const FMBinaryData *copyFrom);
  void binaryDelete(FMBinaryData *binary);
  int32_t binaryGetCount(const FMBinaryData *binary);
  uint32_t binaryGetTotalSize(const FMBinaryData *binary);
  uint32_t binaryGetSize(const FMBinaryData *binary, int32_t index);
  void binaryGetType(const FMBinaryData *binary, int32_t index, FMQuadChar *type);
  FMError binaryGetData(const FMBinaryData *binary, int32_t index, uint32_t offset,
                        uint32_t amount, void *buffer);
  FMError binaryAdd(FMBinaryData *binary, const FMQuadChar *type, uint32_t amount,
                    const void *buffer);
  bool binaryRemove(FMBinaryData *binary, const FMQuadChar *type);
  void binaryRemoveAll(FMBinaryData *binary);

  // ---- data values and vectors ----
  FMData *dataConstructor1();
  void dataDelete(FMData *data);
  int32_t dataGetNativeType(const FMData *data);
  bool dataIsEmpty(const FMData *data);
  const FMLocale *dataGetLocale(const FMData *data);
  const FMText *dataGetAsText(const FMData *data);
  FMError dataSetAsText(FMData *data, const FMText *text, const FMLocale *locale,
                        int32_t nativeType);
  const FMFixPt *dataGetAsNumber(const FMData *data);
  const FMDateTime *dataGetAsDate(const FMData *data);
  const FMDateTime *dataGetAsTimeStamp(const FMData *data);
  void dataSetAsTime(FMData *data, const FMDateTime *time);           // native type: time
  void dataSetAsTimeStamp(FMData *data, const FMDateTime *timeStamp); // native type: timestamp
  const FMBinaryData *dataGetBinaryData(const FMData *data);
  FMError dataSetBinaryData(FMData *data, const FMBinaryData *binary, bool forceBinaryNativeType);
  FMDataVect *dataVectConstructor1();
  void dataVectDelete(FMDataVect *vector);
  uint32_t dataVectSize(const FMDataVect *vector);
  const FMData *dataVectAt(const FMDataVect *vector, uint32_t index);

  // ---- calculation environments ----
  FMExprEnv *exprEnvConstructor1();
  void exprEnvDelete(FMExprEnv *env);
  FMError exprEnvEvaluate(const FMExprEnv *env, const FMText *expression, FMData *result);
  FMError exprEnvRegisterExternalFunction(const FMQuadChar *pluginId, int16_t functionId,
                                          const FMText *name, const FMText *prototype,
                                          int32_t minArgs, int32_t maxArgs, uint32_t flags,
                                          FMExtFunctionProc function);
  FMError exprEnvUnRegisterExternalFunction(const FMQuadChar *pluginId, int16_t functionId);
  // SQL through whichever entry this FileMaker has: the file-bound entry gets
  // the current file's name (from Get ( FileName ) in `env`) and no
  // parameters. A FileMaker error code comes back as the answer.
  FMError executeSql(const FMExprEnv *env, const FMText *query, FMData *result,
                     FMUniChar columnSeparator, FMUniChar rowSeparator);

private:
  template <class Result, class Function, class... Args>
  Result run(const char *call, Result fallback, Function function, Args... args);
  template <class Function, class... Args> void runVoid(const char *call, Function function, Args... args);
  template <class Function, class Object> void runDelete(const char *call, Function function, Object *object);
  void fail(const char *call, int32_t code);

  std::optional<Failure> failure_;
};

} // namespace fm
