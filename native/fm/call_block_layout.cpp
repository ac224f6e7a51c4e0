// The call block's byte layout, checked at compile time against the offsets
// FileMaker uses on each target. A target without a row here does not build.
#include "fm_plugin.h"

#include <cstddef>

namespace {

// One offset per call block field in declaration order, then the total size; each target supplies
// one row and the asserts below compare it field by field.
struct Layout {
  size_t apiVersion, unusedId, entryPoint, unusedFlag, message, unsafeCalls, param1, param2,
      param3, instanceID, result, unused, cStartScript, cCurrentEnv, size;
};

#if defined(_WIN32) && defined(_WIN64)
constexpr Layout kExpected{0, 2, 4, 12, 13, 14, 15, 16, 24, 32, 40, 48, 56, 64, 72};
#elif defined(_WIN32)
// On 32-bit Windows the fields from param1 on sit 4 apart, for a 40-byte block.
constexpr Layout kExpected{0, 2, 4, 8, 9, 10, 11, 12, 16, 20, 24, 28, 32, 36, 40};
#elif (defined(__linux__) || defined(__APPLE__)) && UINTPTR_MAX > 0xFFFFFFFFu
// Here entryPoint sits at 6 rather than 4 and every later offset differs from the 64-bit Windows
// row, so the rows cannot be shared.
constexpr Layout kExpected{0, 2, 6, 14, 15, 16, 17, 18, 26, 34, 42, 50, 58, 66, 74};
#else
#error "no call block layout is known for this target"
#endif

// A mismatch stops the build at the first field whose offset differs from the row.
static_assert(offsetof(FMCallBlock, apiVersion) == kExpected.apiVersion);
static_assert(offsetof(FMCallBlock, unusedId) == kExpected.unusedId);
static_assert(offsetof(FMCallBlock, entryPoint) == kExpected.entryPoint);
static_assert(offsetof(FMCallBlock, unusedFlag) == kExpected.unusedFlag);
static_assert(offsetof(FMCallBlock, message) == kExpected.message);
static_assert(offsetof(FMCallBlock, unsafeCalls) == kExpected.unsafeCalls);
static_assert(offsetof(FMCallBlock, param1) == kExpected.param1);
static_assert(offsetof(FMCallBlock, param2) == kExpected.param2);
static_assert(offsetof(FMCallBlock, param3) == kExpected.param3);
static_assert(offsetof(FMCallBlock, instanceID) == kExpected.instanceID);
static_assert(offsetof(FMCallBlock, result) == kExpected.result);
static_assert(offsetof(FMCallBlock, unused) == kExpected.unused);
static_assert(offsetof(FMCallBlock, cStartScript) == kExpected.cStartScript);
static_assert(offsetof(FMCallBlock, cCurrentEnv) == kExpected.cCurrentEnv);
// The size is checked on its own because trailing padding changes it without moving any field.
static_assert(sizeof(FMCallBlock) == kExpected.size);

// The error record: two 32-bit integers, version first.
static_assert(sizeof(FMCallError) == 8 && offsetof(FMCallError, version) == 0 &&
              offsetof(FMCallError, code) == 4);

} // namespace
