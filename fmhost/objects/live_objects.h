// Bookkeeping of the objects handed out through the FM_* constructors, per
// kind, so tests can prove that a plug-in deletes everything it creates.
// Deleting an object that was never handed out (or was deleted already) is
// refused and counted instead of corrupting the heap.
#pragma once

#include <cstddef>

namespace fmhost {

enum class ObjectKind { Text, Style, Color, Data, FixPt, DateTime, Binary, QuadChar, Env, DataVect };
constexpr size_t kObjectKindCount = 10;

const char *objectKindName(ObjectKind kind);
size_t liveCount(ObjectKind kind);
size_t totalLiveCount();
// Deletes of objects that were not live; the message names the call.
size_t refusedDeleteCount();

void trackObject(ObjectKind kind, const void *object);
// False when the object is not live: the caller must not free it.
bool untrackObject(ObjectKind kind, const void *object, const char *call);

} // namespace fmhost
