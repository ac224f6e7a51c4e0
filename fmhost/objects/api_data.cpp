// FM_Data_* and FM_DataVect_*.
#include <stdexcept>

#include "fm_library.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

using namespace fmhost;

namespace {

// The date-time setters store the value as the native type they are given.
void setDateTime(FMData *data, const FMDateTime *value, int32_t nativeType) {
  // Null data or a null value returns with no change. Because the callers use fmCallVoid, no error
  // shows for this case.
  if (data == nullptr || value == nullptr) return;
  // The native type, not the entry that was called, chooses what is kept. kDTDate keeps only the
  // day number, kDTTime only the seconds since midnight, and kDTTimeStamp the whole DateTime.
  switch (nativeType) {
  case kDTDate:
    impl(data)->setDate(impl(value)->dayNumber());
    return;
  case kDTTime:
    impl(data)->setTime(impl(value)->secondsSinceMidnight());
    return;
  case kDTTimeStamp:
    impl(data)->setTimestamp(*impl(value));
    return;
  default:
    // The throw happens before anything is stored, so the data keeps its old value. fmCall catches
    // the exception, prints the message to stderr and sets the record's code to kFMCallFailed.
    throw std::invalid_argument("native type " + std::to_string(nativeType) +
                                " is no date, time or timestamp");
  }
}

} // namespace

FM_API FMData *FM_CALL FM_Data_Constructor1(FMCallError *error) {
  // The object is tracked as live, so only FM_Data_Delete frees it.
  return fmCall<FMData *>("FM_Data_Constructor1", error, nullptr,
                          [] { return handle(handOut(ObjectKind::Data, new Data())); });
}
FM_API void FM_CALL FM_Data_Delete(FMData *data, FMCallError *error) {
  // Only a handle still recorded as live is freed, so a repeated Delete does nothing.
  fmCallVoid("FM_Data_Delete", error,
             [&] { takeBack(ObjectKind::Data, impl(data), "FM_Data_Delete"); });
}
FM_API int32_t FM_CALL FM_Data_GetNativeType(const FMData *data, FMCallError *error) {
  // A null handle answers kDTInvalid, the same value as the fallback.
  return fmCall<int32_t>("FM_Data_GetNativeType", error, kDTInvalid, [&]() -> int32_t {
    return data == nullptr ? kDTInvalid : impl(data)->type();
  });
}
FM_API bool FM_CALL FM_Data_IsEmpty(const FMData *data, FMCallError *error) {
  // A null handle counts as empty, and a failed call also answers true.
  return fmCall<bool>("FM_Data_IsEmpty", error, true,
                      [&] { return data == nullptr || impl(data)->isEmpty(); });
}
FM_API const FMLocale *FM_CALL FM_Data_GetLocale(const FMData *data, FMCallError *error) {
  return fmCall<const FMLocale *>("FM_Data_GetLocale", error, nullptr, [&]() -> const FMLocale * {
    // The answer is the address of what locale() returns, not a new tracked object. Passing it to
    // a Delete entry frees nothing.
    return data == nullptr ? nullptr : handle(&impl(data)->locale());
  });
}
FM_API const FMText *FM_CALL FM_Data_GetAsText(const FMData *data, FMCallError *error) {
  return fmCall<const FMText *>("FM_Data_GetAsText", error, nullptr, [&]() -> const FMText * {
    // This returns the address of asText()'s result rather than a tracked copy, so the plug-in
    // must not delete it.
    return data == nullptr ? nullptr : handle(&impl(data)->asText());
  });
}
FM_API FMError FM_CALL FM_Data_SetAsText(FMData *data, const FMText *text, const FMLocale *locale,
                                         int32_t nativeType, FMCallError *error) {
  (void)locale; // one locale only: US conventions
  return fmCall<FMError>("FM_Data_SetAsText", error, error::kInvalidArgument, [&]() -> FMError {
    // A null text or null data is refused before any parsing.
    if (data == nullptr || text == nullptr) return error::kInvalidArgument;
    // setFromText's own error code is passed straight back, so a parse failure shows in the return
    // value, not as a thrown exception.
    return impl(data)->setFromText(*impl(text), nativeType);
  });
}
FM_API const FMFixPt *FM_CALL FM_Data_GetAsNumber(const FMData *data, FMCallError *error) {
  return fmCall<const FMFixPt *>("FM_Data_GetAsNumber", error, nullptr, [&]() -> const FMFixPt * {
    // This returns the address of asNumber()'s result; nothing is allocated or tracked.
    return data == nullptr ? nullptr : handle(&impl(data)->asNumber());
  });
}
FM_API const FMDateTime *FM_CALL FM_Data_GetAsDate(const FMData *data, FMCallError *error) {
  return fmCall<const FMDateTime *>("FM_Data_GetAsDate", error, nullptr,
                                    [&]() -> const FMDateTime * {
                                      // This returns the address of asDate()'s result, untracked
                                      // like the other getters.
                                      return data == nullptr ? nullptr : handle(&impl(data)->asDate());
                                    });
}
FM_API const FMDateTime *FM_CALL FM_Data_GetAsTimeStamp(const FMData *data, FMCallError *error) {
  return fmCall<const FMDateTime *>(
      "FM_Data_GetAsTimeStamp", error, nullptr, [&]() -> const FMDateTime * {
        // This returns the address of asTimestamp()'s result; a null data gives null.
        return data == nullptr ? nullptr : handle(&impl(data)->asTimestamp());
      });
}
FM_API void FM_CALL FM_Data_SetAsDate(FMData *data, const FMDateTime *date, int32_t nativeType,
                                      FMCallError *error) {
  // All three date-time setters share setDateTime, so the entry's name does not limit what is
  // stored. For example, FM_Data_SetAsTime with kDTDate stores the day number.
  fmCallVoid("FM_Data_SetAsDate", error, [&] { setDateTime(data, date, nativeType); });
}
FM_API void FM_CALL FM_Data_SetAsTime(FMData *data, const FMDateTime *time, int32_t nativeType,
                                      FMCallError *error) {
  fmCallVoid("FM_Data_SetAsTime", error, [&] { setDateTime(data, time, nativeType); });
}
FM_API void FM_CALL FM_Data_SetAsTimeStamp(FMData *data, const FMDateTime *timeStamp,
                                           int32_t nativeType, FMCallError *error) {
  fmCallVoid("FM_Data_SetAsTimeStamp", error, [&] { setDateTime(data, timeStamp, nativeType); });
}
FM_API const FMBinaryData *FM_CALL FM_Data_GetBinaryData(const FMData *data, FMCallError *error) {
  return fmCall<const FMBinaryData *>(
      "FM_Data_GetBinaryData", error, nullptr, [&]() -> const FMBinaryData * {
        // This returns the address of container()'s result, not a tracked copy.
        return data == nullptr ? nullptr : handle(&impl(data)->container());
      });
}
FM_API FMError FM_CALL FM_Data_SetBinaryData(FMData *data, const FMBinaryData *binary,
                                             bool forceBinaryNativeType, FMCallError *error) {
  return fmCall<FMError>("FM_Data_SetBinaryData", error, error::kInvalidArgument, [&]() -> FMError {
    // A null binary is refused here, unlike the BinaryData entries that treat null as empty.
    if (data == nullptr || binary == nullptr) return error::kInvalidArgument;
    // forceBinaryNativeType is handed to setContainer unchanged.
    impl(data)->setContainer(*impl(binary), forceBinaryNativeType);
    return error::kNone;
  });
}

FM_API FMDataVect *FM_CALL FM_DataVect_Constructor1(FMCallError *error) {
  // The vector is tracked as live and freed only by FM_DataVect_Delete.
  return fmCall<FMDataVect *>("FM_DataVect_Constructor1", error, nullptr,
                              [] { return handle(handOut(ObjectKind::DataVect, new DataVector())); });
}
FM_API void FM_CALL FM_DataVect_Delete(FMDataVect *vector, FMCallError *error) {
  fmCallVoid("FM_DataVect_Delete", error,
             [&] { takeBack(ObjectKind::DataVect, impl(vector), "FM_DataVect_Delete"); });
}
FM_API uint32_t FM_CALL FM_DataVect_Size(const FMDataVect *vector, FMCallError *error) {
  return fmCall<uint32_t>("FM_DataVect_Size", error, 0, [&] {
    // The item count is narrowed to uint32_t.
    return vector == nullptr ? 0 : static_cast<uint32_t>(impl(vector)->items.size());
  });
}
FM_API const FMData *FM_CALL FM_DataVect_At(const FMDataVect *vector, uint32_t index,
                                            FMCallError *error) {
  return fmCall<const FMData *>("FM_DataVect_At", error, nullptr, [&]() -> const FMData * {
    // An index at or past the end, or a null vector, answers null. For example, index 2 of a
    // two-item vector gives null.
    if (vector == nullptr || index >= impl(vector)->items.size()) return nullptr;
    // The stored item pointer is handed out as it is; it is not copied or tracked as live.
    return handle(impl(vector)->items[index]);
  });
}
