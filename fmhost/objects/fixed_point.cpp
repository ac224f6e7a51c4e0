#include "objects/fixed_point.h"

#include <cmath>
#include <limits>

namespace fmhost {

void FixedPoint::assign(double value) {
  // Beyond 15 digits a double has nothing left to round.
  if (precision_ >= 0 && precision_ < 15 && std::isfinite(value)) {
    const double scale = std::pow(10.0, precision_);
    const double scaled = value * scale;
    if (std::fabs(scaled) < 1e15) value = std::round(scaled) / scale;
  }
  value_ = value;
}

int32_t FixedPoint::asLong() const {
  if (std::isnan(value_)) return 0;
  const double truncated = std::trunc(value_);
  if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(truncated);
}

int64_t FixedPoint::asLong64() const {
  if (std::isnan(value_)) return 0;
  const double truncated = std::trunc(value_);
  // 2^63 is exact as a double; anything at or beyond it saturates.
  if (truncated >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (truncated <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(truncated);
}

} // namespace fmhost
