#include "calc/number_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/calc_error.h"
#include "objects/error_codes.h"
#include "objects/fixed_point.h"

namespace fmhost {

namespace {

// Past this many digits a whole power is worked out through a double: its
// exact digits would be far more than a result keeps.
constexpr int64_t kExactPowerDigits = 20000;

Decimal withinRange(const Decimal &value) {
  if (!value.isNumber()) throw CalcError{error::kCalculation, "result is not a number"};
  const Decimal kept = value.roundedToPlaces(kMaxDigits).roundedToSignificantDigits(kMaxDigits);
  if (kept.wholeDigits() > kMaxDigits)
    throw CalcError{error::kCalculation,
                    "result has more than " + std::to_string(kMaxDigits) + " digits before the point"};
  return kept;
}

Decimal divide(const Decimal &dividend, const Decimal &divisor, int32_t precision) {
  if (divisor.isZero()) throw CalcError{error::kCalculation, "division by zero"};
  return Decimal::quotient(dividend, divisor, precision);
}

Decimal powerThroughDouble(const Decimal &base, const Decimal &exponent, int32_t precision) {
  const double value = std::pow(base.toDouble(), exponent.toDouble());
  if (!std::isfinite(value)) throw CalcError{error::kCalculation, "result is not a number"};
  return Decimal::fromDouble(value).roundedToPlaces(precision);
}

Decimal power(const Decimal &base, const Decimal &exponent, int32_t precision) {
  if (!exponent.isWhole() || exponent.wholeDigits() > 18) return powerThroughDouble(base, exponent, precision);
  const int64_t times = exponent.toInt64();
  const uint64_t magnitude = times < 0 ? 0 - static_cast<uint64_t>(times) : static_cast<uint64_t>(times);
  // Digits of the exact power: those of the coefficient, and the zeros its
  // exponent puts before or after them, each times the power.
  const int64_t spread = base.significantDigits() + base.wholeDigits() + base.fractionDigits();
  if (magnitude > 0 && spread > kExactPowerDigits / static_cast<int64_t>(std::min<uint64_t>(magnitude, kExactPowerDigits + 1)))
    return powerThroughDouble(base, exponent, precision);
  const Decimal exact = base.raisedTo(magnitude);
  return times < 0 ? divide(1, exact, precision) : exact;
}

} // namespace

Decimal calculate(std::string_view op, const Decimal &left, const Decimal &right, int32_t precision) {
  if (op == "+") return withinRange(left + right);
  if (op == "-") return withinRange(left - right);
  if (op == "*") return withinRange(left * right);
  if (op == "/") return withinRange(divide(left, right, precision));
  if (op == "^") return withinRange(power(left, right, precision));
  throw CalcError{error::kOperatorExpected, "no arithmetic operator " + std::string(op)};
}

} // namespace fmhost
