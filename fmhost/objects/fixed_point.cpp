/*
 * Builds the number object. The initializer clamps precision_ before the body calls assign,
 * because assign rounds the value to precision_.
 */
#include "objects/fixed_point.h"

#include <algorithm>
#include <limits>

namespace fmhost {

FixedPoint::FixedPoint(Decimal value, int32_t precision)
    : precision_(std::clamp(precision, 0, kMaxDigits)) {
  assign(value);
}

int32_t FixedPoint::asLong() const {
  return static_cast<int32_t>(std::clamp<int64_t>(value_.toInt64(), std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

} // namespace fmhost
