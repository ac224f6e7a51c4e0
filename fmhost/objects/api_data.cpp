// FM_Data_* and FM_DataVect_*.
#include "fm_plugin.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

using namespace fmhost;

FM_API FMData *FM_CALL FM_Data_Constructor1() {
  return guarded<FMData *>(nullptr, [] { return handle(handOut(ObjectKind::Data, new Data())); });
}
FM_API void FM_CALL FM_Data_Delete(FMData *data) {
  guardedVoid([&] { takeBack(ObjectKind::Data, impl(data), "FM_Data_Delete"); });
}
FM_API int32_t FM_CALL FM_Data_GetNativeType(const FMData *data) {
  return data == nullptr ? kDTInvalid : impl(data)->type();
}
FM_API bool FM_CALL FM_Data_IsEmpty(const FMData *data) {
  return data == nullptr || impl(data)->isEmpty();
}
FM_API const FMLocale *FM_CALL FM_Data_GetLocale(const FMData *data) {
  return data == nullptr ? nullptr : handle(&impl(data)->locale());
}
FM_API const FMText *FM_CALL FM_Data_GetAsText(const FMData *data) {
  return guarded<const FMText *>(nullptr, [&]() -> const FMText * {
    return data == nullptr ? nullptr : handle(&impl(data)->asText());
  });
}
FM_API FMError FM_CALL FM_Data_SetAsText(FMData *data, const FMText *text, const FMLocale *locale,
                                         int32_t nativeType) {
  (void)locale; // one locale only: US conventions
  return guarded<FMError>(error::kInvalidArgument, [&]() -> FMError {
    if (data == nullptr || text == nullptr) return error::kInvalidArgument;
    return impl(data)->setFromText(*impl(text), nativeType);
  });
}
FM_API const FMFixPt *FM_CALL FM_Data_GetAsNumber(const FMData *data) {
  return data == nullptr ? nullptr : handle(&impl(data)->asNumber());
}
FM_API const FMDateTime *FM_CALL FM_Data_GetAsDate(const FMData *data) {
  return data == nullptr ? nullptr : handle(&impl(data)->asDate());
}
FM_API const FMDateTime *FM_CALL FM_Data_GetAsTimeStamp(const FMData *data) {
  return data == nullptr ? nullptr : handle(&impl(data)->asTimestamp());
}
FM_API FMError FM_CALL FM_Data_SetAsTime(FMData *data, const FMDateTime *time) {
  if (data == nullptr || time == nullptr) return error::kInvalidArgument;
  impl(data)->setTime(impl(time)->secondsSinceMidnight());
  return error::kNone;
}
FM_API FMError FM_CALL FM_Data_SetAsTimeStamp(FMData *data, const FMDateTime *timeStamp) {
  if (data == nullptr || timeStamp == nullptr) return error::kInvalidArgument;
  impl(data)->setTimestamp(*impl(timeStamp));
  return error::kNone;
}
FM_API const FMBinaryData *FM_CALL FM_Data_GetBinaryData(const FMData *data) {
  return data == nullptr ? nullptr : handle(&impl(data)->container());
}
FM_API FMError FM_CALL FM_Data_SetBinaryData(FMData *data, const FMBinaryData *binary,
                                             bool forceBinaryNativeType) {
  return guarded<FMError>(error::kInvalidArgument, [&]() -> FMError {
    if (data == nullptr || binary == nullptr) return error::kInvalidArgument;
    impl(data)->setContainer(*impl(binary), forceBinaryNativeType);
    return error::kNone;
  });
}

FM_API uint32_t FM_CALL FM_DataVect_Size(const FMDataVect *vector) {
  return vector == nullptr ? 0 : static_cast<uint32_t>(impl(vector)->items.size());
}
FM_API const FMData *FM_CALL FM_DataVect_At(const FMDataVect *vector, uint32_t index) {
  if (vector == nullptr || index >= impl(vector)->items.size()) return nullptr;
  return handle(impl(vector)->items[index]);
}
