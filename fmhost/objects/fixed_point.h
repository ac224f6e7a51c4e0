// FileMaker's number object. The value is held as a double; the precision
// (decimal digits kept after the point) only matters when the value is
// assigned from a computation, where it rounds, so 1/3 at precision 2 is 0.33.
#pragma once

#include <cstdint>

namespace fmhost {

class FixedPoint {
public:
  explicit FixedPoint(double value = 0, int32_t precision = 16) : precision_(precision) {
    assign(value);
  }

  void assign(double value);
  double value() const { return value_; }
  int32_t precision() const { return precision_; }
  // Truncates toward zero and saturates at the 32-bit limits; NaN gives 0.
  // Truncation matches FileMaker's Int(); saturation keeps a huge number from
  // wrapping into a small one of the wrong sign.
  int32_t asLong() const;
  // The same at the 64-bit limits.
  int64_t asLong64() const;

private:
  double value_ = 0;
  int32_t precision_ = 16;
};

} // namespace fmhost
