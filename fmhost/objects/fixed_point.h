// FileMaker's number object: an exact decimal kept to a precision, the
// number of digits after the point. Every assignment rounds to it (halves
// away from zero), so 1/3 at precision 2 is 0.33, while whole numbers of any
// length stay exact.
#pragma once

#include <cstdint>

#include "objects/decimal.h"

namespace fmhost {

// The precision FileMaker computes with unless told otherwise, and the most
// digits it keeps: before the point, after it, and significant.
constexpr int32_t kDefaultPrecision = 16;
constexpr int32_t kMaxDigits = 400;

class FixedPoint {
public:
  // Precisions outside 0..400 are taken as the nearest of those.
  explicit FixedPoint(Decimal value = Decimal(), int32_t precision = kDefaultPrecision);
  // A double is read as the shortest decimal that gives it back (0.1 is 0.1).
  explicit FixedPoint(double value, int32_t precision = kDefaultPrecision)
      : FixedPoint(Decimal::fromDouble(value), precision) {}

  void assign(const Decimal &value) { value_ = value.roundedToPlaces(precision_); }
  void assign(double value) { assign(Decimal::fromDouble(value)); }
  void assign(int32_t value) { assign(Decimal(value)); }

  const Decimal &decimal() const { return value_; }
  // The nearest double; NaN when the value is not a number.
  double value() const { return value_.toDouble(); }
  int32_t precision() const { return precision_; }
  // Truncates toward zero and saturates at the 32-bit limits; not a number
  // gives 0. Truncation matches FileMaker's Int(); saturation keeps a huge
  // number from wrapping into a small one of the wrong sign.
  int32_t asLong() const;
  // The same at the 64-bit limits.
  int64_t asLong64() const { return value_.toInt64(); }

private:
  Decimal value_;
  int32_t precision_ = kDefaultPrecision;
};

} // namespace fmhost
