// FileMaker-like error codes answered by the stand-in. The numbers follow
// FileMaker's ranges where it has one (1xx missing things, 5xx validation,
// 12xx calculation syntax, 8309 SQL); the exact choice is this stand-in's.
#pragma once

#include <cstdint>

namespace fmhost::error {

constexpr int16_t kNone = 0;
constexpr int16_t kUserCancelled = 1;     // the user stopped the calculation (Ctrl-C in the console)
constexpr int16_t kInvalidArgument = 5;    // null object, unknown type, index or range outside
constexpr int16_t kNotFound = 10;          // unregistering what was never registered
constexpr int16_t kNoFileOpen = 100;       // an environment FileMaker never bound to a file
constexpr int16_t kFileMissing = 100;      // Container() of a file that cannot be read
constexpr int16_t kFieldMissing = 102;     // a name that is neither a field nor a constant
constexpr int16_t kInvalidDate = 500;      // text that is no date (or timestamp)
constexpr int16_t kInvalidTime = 501;      // text that is no time
constexpr int16_t kCalculation = 1200;     // a failure while evaluating (division by zero, ...)
constexpr int16_t kTooFewParameters = 1201;
constexpr int16_t kTooManyParameters = 1202;
constexpr int16_t kUnexpectedEnd = 1203;
constexpr int16_t kOperandExpected = 1204; // number, text, field or "(" expected
constexpr int16_t kUnterminatedComment = 1205;
constexpr int16_t kUnterminatedText = 1206;
constexpr int16_t kUnbalancedParenthesis = 1207;
constexpr int16_t kUnknownFunction = 1208;
constexpr int16_t kAlreadyRegistered = 1210;
constexpr int16_t kOperatorExpected = 1212;
constexpr int16_t kUnknownGetParameter = 1215;
constexpr int16_t kSql = 8309;

} // namespace fmhost::error
