// FM_BinaryData_* and FM_QuadChar_*.
#include "fm_library.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"

using namespace fmhost;

// Each constructor in this file goes through fmCall with nullptr as its fallback. A plug-in
// therefore gets null when its error record is not accepted, when a fault is asked for, or when
// allocation throws; allocation failure also sets the out-of-memory code. handOut records the new
// object as live, so only the matching Delete frees it.
FM_API FMQuadChar *FM_CALL FM_QuadChar_Constructor1(FMCallError *error) {
  return fmCall<FMQuadChar *>("FM_QuadChar_Constructor1", error, nullptr,
                              [] { return handle(handOut(ObjectKind::QuadChar, new QuadChar())); });
}
FM_API FMQuadChar *FM_CALL FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3,
                                                    FMCallError *error) {
  // The four characters go through QuadChar::fromChars, and the result is copied into a fresh heap
  // object that is tracked as live.
  return fmCall<FMQuadChar *>("FM_QuadChar_Constructor2", error, nullptr, [&] {
    return handle(handOut(ObjectKind::QuadChar, new QuadChar(QuadChar::fromChars(c0, c1, c2, c3))));
  });
}
FM_API void FM_CALL FM_QuadChar_Delete(FMQuadChar *code, FMCallError *error) {
  // takeBack frees the object only while it is recorded as live. A second Delete of the same
  // handle, or a pointer that was never handed out, frees nothing.
  fmCallVoid("FM_QuadChar_Delete", error,
             [&] { takeBack(ObjectKind::QuadChar, impl(code), "FM_QuadChar_Delete"); });
}
FM_API uint32_t FM_CALL FM_QuadChar_GetMacType(const FMQuadChar *code, FMCallError *error) {
  // A null code answers 0, the same value as the fallback, so the result alone cannot tell a null
  // handle from a stored zero code.
  return fmCall<uint32_t>("FM_QuadChar_GetMacType", error, 0,
                          [&] { return code == nullptr ? 0 : impl(code)->code; });
}
FM_API void FM_CALL FM_QuadChar_SetMacType(FMQuadChar *code, uint32_t value, FMCallError *error) {
  // A null code is ignored. Any 32-bit value is stored as it is, with no check of its characters.
  fmCallVoid("FM_QuadChar_SetMacType", error, [&] {
    if (code != nullptr) impl(code)->code = value;
  });
}

FM_API FMBinaryData *FM_CALL FM_BinaryData_Constructor1(FMCallError *error) {
  // The same shape as the QuadChar constructors: a live-tracked heap Container, or null on
  // failure.
  return fmCall<FMBinaryData *>("FM_BinaryData_Constructor1", error, nullptr,
                                [] { return handle(handOut(ObjectKind::Binary, new Container())); });
}
FM_API FMBinaryData *FM_CALL FM_BinaryData_Constructor2(const FMBinaryData *copyFrom,
                                                        FMCallError *error) {
  return fmCall<FMBinaryData *>("FM_BinaryData_Constructor2", error, nullptr, [&] {
    // A null source is not an error here: it yields a default-built Container. Otherwise
    // Container's copy constructor builds the new object from the source.
    auto *copy = copyFrom == nullptr ? new Container() : new Container(*impl(copyFrom));
    return handle(handOut(ObjectKind::Binary, copy));
  });
}
FM_API void FM_CALL FM_BinaryData_Delete(FMBinaryData *binary, FMCallError *error) {
  // The same rule as FM_QuadChar_Delete: only a handle still recorded as live is freed.
  fmCallVoid("FM_BinaryData_Delete", error,
             [&] { takeBack(ObjectKind::Binary, impl(binary), "FM_BinaryData_Delete"); });
}
FM_API int32_t FM_CALL FM_BinaryData_GetCount(const FMBinaryData *binary, FMCallError *error) {
  // A null binary reports 0 streams instead of failing.
  return fmCall<int32_t>("FM_BinaryData_GetCount", error, 0,
                         [&] { return binary == nullptr ? 0 : impl(binary)->count(); });
}
FM_API uint32_t FM_CALL FM_BinaryData_GetTotalSize(const FMBinaryData *binary,
                                                   FMCallError *error) {
  return fmCall<uint32_t>("FM_BinaryData_GetTotalSize", error, 0,
                          [&] { return binary == nullptr ? 0 : impl(binary)->totalSize(); });
}
FM_API uint32_t FM_CALL FM_BinaryData_GetSize(const FMBinaryData *binary, int32_t index,
                                              FMCallError *error) {
  // The answer is 0 both for a null binary and when at() yields no stream for the index. An
  // existing but empty stream also gives 0. The stream's byte count is narrowed to uint32_t.
  return fmCall<uint32_t>("FM_BinaryData_GetSize", error, 0, [&]() -> uint32_t {
    const Stream *stream = binary == nullptr ? nullptr : impl(binary)->at(index);
    return stream == nullptr ? 0 : static_cast<uint32_t>(stream->bytes.size());
  });
}
FM_API void FM_CALL FM_BinaryData_GetType(const FMBinaryData *binary, int32_t index,
                                          FMQuadChar *type, FMCallError *error) {
  fmCallVoid("FM_BinaryData_GetType", error, [&] {
    // With a null type nothing is written. Otherwise the type's code is overwritten with 0 when no
    // stream is found, so the caller never keeps its old value.
    if (type == nullptr) return;
    const Stream *stream = binary == nullptr ? nullptr : impl(binary)->at(index);
    impl(type)->code = stream == nullptr ? 0 : stream->type.code;
  });
}
FM_API FMError FM_CALL FM_BinaryData_GetData(const FMBinaryData *binary, int32_t index,
                                             uint32_t offset, uint32_t amount, void *buffer,
                                             FMCallError *error) {
  // The fallback is also kInvalidArgument, so a thrown exception gives the same return value as a
  // bad argument and differs only in the record's code.
  return fmCall<FMError>("FM_BinaryData_GetData", error, error::kInvalidArgument, [&]() -> FMError {
    if (binary == nullptr) return error::kInvalidArgument;
    // read decides which combinations of index, offset and amount succeed. Any refusal becomes
    // kInvalidArgument.
    return impl(binary)->read(index, offset, amount, buffer) ? error::kNone
                                                             : error::kInvalidArgument;
  });
}
FM_API FMError FM_CALL FM_BinaryData_Add(FMBinaryData *binary, const FMQuadChar *type,
                                         uint32_t amount, const void *buffer, FMCallError *error) {
  return fmCall<FMError>("FM_BinaryData_Add", error, error::kInvalidArgument, [&]() -> FMError {
    // The buffer may be null only when amount is 0. That case adds a stream of the given type with
    // no bytes.
    if (binary == nullptr || type == nullptr || (buffer == nullptr && amount > 0))
      return error::kInvalidArgument;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    // The bytes are copied into a new vector, so the caller keeps its buffer and may free it right
    // after. For example, amount 4 copies bytes 0 through 3.
    impl(binary)->add(*impl(type), amount == 0 ? std::vector<uint8_t>()
                                               : std::vector<uint8_t>(bytes, bytes + amount));
    return error::kNone;
  });
}
FM_API bool FM_CALL FM_BinaryData_Remove(FMBinaryData *binary, const FMQuadChar *type,
                                         FMCallError *error) {
  return fmCall<bool>("FM_BinaryData_Remove", error, false, [&] {
    // Removal goes by type, not by index. Null arguments answer false; otherwise the answer is
    // whatever remove reports.
    return binary != nullptr && type != nullptr && impl(binary)->remove(*impl(type));
  });
}
FM_API void FM_CALL FM_BinaryData_RemoveAll(FMBinaryData *binary, FMCallError *error) {
  fmCallVoid("FM_BinaryData_RemoveAll", error, [&] {
    // A null binary is ignored rather than reported.
    if (binary != nullptr) impl(binary)->clear();
  });
}
