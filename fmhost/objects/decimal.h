// An exact decimal number: a whole coefficient of any length times a power of
// ten. Sums, differences, products and whole powers are exact; quotients and
// roundings keep a given number of digits after the point, rounding halves
// away from zero. A value can also be "not a number", which FileMaker shows
// as "?"; every operation on it gives "not a number" again.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

namespace fmhost {

class Decimal {
public:
  Decimal() = default;
  // Whole numbers convert on their own; a double must go through fromDouble,
  // so a fraction is never cut off by an implicit conversion.
  template <std::integral Whole> Decimal(Whole value) : coefficient_(std::to_string(value), 10) {
    normalise();
  }

  // The shortest decimal that reads back as the same double: 0.1 is 0.1.
  // Infinity and NaN are not a number.
  static Decimal fromDouble(double value);
  // An optional minus, digits and at most one point ("-12.50", ".5", "7.");
  // none for anything else.
  static std::optional<Decimal> fromText(std::string_view text);
  static Decimal notANumber();

  bool isNumber() const { return !notANumber_; }
  bool isZero() const { return isNumber() && sgn(coefficient_) == 0; }
  int sign() const { return isNumber() ? sgn(coefficient_) : 0; }
  bool isWhole() const { return isNumber() && exponent_ >= 0; }
  // Digits before the point (0 below 1) and after it (0 for a whole number).
  int64_t wholeDigits() const;
  int64_t fractionDigits() const { return exponent_ < 0 ? -exponent_ : 0; }
  int64_t significantDigits() const;

  // No exponent and no trailing zeros: "12", "-0.25", "0.3"; "?" when not a number.
  std::string toText() const;
  // The nearest double.
  double toDouble() const;
  // Truncated toward zero, held at the 64-bit limits; 0 when not a number.
  int64_t toInt64() const;

  Decimal roundedToPlaces(int64_t places) const;
  Decimal roundedToSignificantDigits(int64_t digits) const;
  Decimal raisedTo(uint64_t power) const;
  // Rounded to `places` digits after the point; not a number when `divisor` is 0.
  static Decimal quotient(const Decimal &dividend, const Decimal &divisor, int64_t places);

  Decimal operator-() const;
  friend Decimal operator+(const Decimal &a, const Decimal &b);
  friend Decimal operator-(const Decimal &a, const Decimal &b) { return a + -b; }
  friend Decimal operator*(const Decimal &a, const Decimal &b);
  // "Not a number" is unordered, and equal to nothing.
  friend std::partial_ordering operator<=>(const Decimal &a, const Decimal &b);
  friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }

private:
  Decimal(mpz_class coefficient, int64_t exponent);
  // Strips the coefficient's trailing zeros, so every value has one form.
  void normalise();
  Decimal droppingDigits(int64_t count) const;

  mpz_class coefficient_;
  int64_t exponent_ = 0; // the value is coefficient_ * 10^exponent_
  bool notANumber_ = false;
};

} // namespace fmhost
