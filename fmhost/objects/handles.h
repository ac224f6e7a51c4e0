// The FM_* types are opaque to plug-ins; inside the stand-in each one is the
// address of the C++ object below, converted back and forth unchanged.
#pragma once

#include "fm_library.h"
#include "objects/character_style.h"
#include "objects/container.h"
#include "objects/data_value.h"
#include "objects/date_time.h"
#include "objects/expression_env.h"
#include "objects/fixed_point.h"
#include "objects/quad_char.h"
#include "objects/text.h"

namespace fmhost {

// Casts the opaque pointer back to its object with no check. This is meaningful only for a handle
// that handle() made from an Impl object.
template <class Impl, class Handle> Impl *impl(Handle *handle) {
  return reinterpret_cast<Impl *>(handle);
}
// The const overload keeps a const handle from yielding a mutable object.
template <class Impl, class Handle> const Impl *impl(const Handle *handle) {
  return reinterpret_cast<const Impl *>(handle);
}

// Each overload fixes the object type for one handle type, so callers write impl(h) without naming
// the type, and a handle of one kind is not silently read as another kind's object.
inline Text *impl(FMText *h) { return impl<Text>(h); }
inline const Text *impl(const FMText *h) { return impl<Text>(h); }
inline CharacterStyle *impl(FMCharacterStyle *h) { return impl<CharacterStyle>(h); }
inline const CharacterStyle *impl(const FMCharacterStyle *h) { return impl<CharacterStyle>(h); }
inline Color *impl(FMColor *h) { return impl<Color>(h); }
inline const Color *impl(const FMColor *h) { return impl<Color>(h); }
inline Data *impl(FMData *h) { return impl<Data>(h); }
inline const Data *impl(const FMData *h) { return impl<Data>(h); }
inline FixedPoint *impl(FMFixPt *h) { return impl<FixedPoint>(h); }
inline const FixedPoint *impl(const FMFixPt *h) { return impl<FixedPoint>(h); }
inline DateTime *impl(FMDateTime *h) { return impl<DateTime>(h); }
inline const DateTime *impl(const FMDateTime *h) { return impl<DateTime>(h); }
inline Container *impl(FMBinaryData *h) { return impl<Container>(h); }
inline const Container *impl(const FMBinaryData *h) { return impl<Container>(h); }
inline QuadChar *impl(FMQuadChar *h) { return impl<QuadChar>(h); }
inline const QuadChar *impl(const FMQuadChar *h) { return impl<QuadChar>(h); }
inline ExprEnv *impl(FMExprEnv *h) { return impl<ExprEnv>(h); }
inline const ExprEnv *impl(const FMExprEnv *h) { return impl<ExprEnv>(h); }
inline DataVector *impl(FMDataVect *h) { return impl<DataVector>(h); }
inline const DataVector *impl(const FMDataVect *h) { return impl<DataVector>(h); }

// The reverse casts: impl(handle(o)) returns o unchanged, and the address that reaches the plug-in
// is the object's own.
inline FMText *handle(Text *o) { return reinterpret_cast<FMText *>(o); }
inline const FMText *handle(const Text *o) { return reinterpret_cast<const FMText *>(o); }
// CharacterStyle and Color have only the mutable conversion here.
inline FMCharacterStyle *handle(CharacterStyle *o) { return reinterpret_cast<FMCharacterStyle *>(o); }
inline FMColor *handle(Color *o) { return reinterpret_cast<FMColor *>(o); }
inline FMData *handle(Data *o) { return reinterpret_cast<FMData *>(o); }
inline const FMData *handle(const Data *o) { return reinterpret_cast<const FMData *>(o); }
inline FMFixPt *handle(FixedPoint *o) { return reinterpret_cast<FMFixPt *>(o); }
inline const FMFixPt *handle(const FixedPoint *o) { return reinterpret_cast<const FMFixPt *>(o); }
inline FMDateTime *handle(DateTime *o) { return reinterpret_cast<FMDateTime *>(o); }
inline const FMDateTime *handle(const DateTime *o) { return reinterpret_cast<const FMDateTime *>(o); }
inline FMBinaryData *handle(Container *o) { return reinterpret_cast<FMBinaryData *>(o); }
inline const FMBinaryData *handle(const Container *o) { return reinterpret_cast<const FMBinaryData *>(o); }
// QuadChar also has only the mutable conversion here.
inline FMQuadChar *handle(QuadChar *o) { return reinterpret_cast<FMQuadChar *>(o); }
inline FMExprEnv *handle(ExprEnv *o) { return reinterpret_cast<FMExprEnv *>(o); }
inline const FMExprEnv *handle(const ExprEnv *o) { return reinterpret_cast<const FMExprEnv *>(o); }
inline FMDataVect *handle(DataVector *o) { return reinterpret_cast<FMDataVect *>(o); }
inline const FMDataVect *handle(const DataVector *o) { return reinterpret_cast<const FMDataVect *>(o); }
// Only a const handle is formed for Locale here, and no impl overload turns one back.
inline const FMLocale *handle(const Locale *o) { return reinterpret_cast<const FMLocale *>(o); }

} // namespace fmhost
