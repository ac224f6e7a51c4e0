/*
 * Implements the exact decimal as a GMP integer coefficient times a power of ten. The private
 * constructor always runs normalise, so trailing zeros move into the exponent and zero always has
 * exponent 0. The parsers (fromDouble, fromText) build a digit string and an exponent and pass
 * both to that constructor. Arithmetic combines coefficients and exponents directly, and every
 * rounding goes through droppingDigits, which divides by a power of ten with roundedQuotient. Not
 * a number is a flag that most operations check before touching the coefficient.
 */
#include "objects/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace fmhost {

namespace {

// 10^power as a GMP integer, used to line up exponents and to scale coefficients up or down.
mpz_class powerOfTen(uint64_t power) {
  mpz_class out;
  mpz_ui_pow_ui(out.get_mpz_t(), 10, power);
  return out;
}

// Digits of |value|, 1 for zero. The base-10 size GMP reports may be one too
// many, so the guess is checked against the power of ten below it.
int64_t digitCount(const mpz_class &value) {
  // mpz_sizeinbase may report one digit too many. For 99 the guess may be 3, and since 99 < 10^2
  // the answer is 2; for 100 the guess 3 stands because 100 is not below 10^2.
  const auto guess = static_cast<int64_t>(mpz_sizeinbase(value.get_mpz_t(), 10));
  if (guess > 1 && mpz_cmpabs(value.get_mpz_t(), powerOfTen(static_cast<uint64_t>(guess - 1)).get_mpz_t()) < 0)
    return guess - 1;
  return guess;
}

// numerator / denominator rounded to a whole number, halves away from zero.
mpz_class roundedQuotient(const mpz_class &numerator, const mpz_class &denominator) {
  // Truncating division gives a quotient toward zero and a remainder with the numerator's sign.
  // Doubling the remainder and comparing magnitudes with the divisor detects a half: 25/10 gives q
  // 2 and r 5, 2r = 10 >= 10, so q moves away from zero to 3; -25/10 gives -3.
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(),
              denominator.get_mpz_t());
  remainder *= 2;
  if (mpz_cmpabs(remainder.get_mpz_t(), denominator.get_mpz_t()) >= 0)
    quotient += sgn(numerator) * sgn(denominator);
  return quotient;
}

} // namespace

// Every internal result passes through here, so equal values share one form; the comparison and
// the digit counts rely on that.
Decimal::Decimal(mpz_class coefficient, int64_t exponent)
    : coefficient_(std::move(coefficient)), exponent_(exponent) {
  normalise();
}

void Decimal::normalise() {
  if (sgn(coefficient_) == 0) {
    exponent_ = 0;
    return;
  }
  // mpz_remove divides out every factor of ten and returns how many it removed, and each one
  // raises the exponent: 1200e-3 becomes 12e-1.
  const mpz_class ten = 10;
  exponent_ += static_cast<int64_t>(
      mpz_remove(coefficient_.get_mpz_t(), coefficient_.get_mpz_t(), ten.get_mpz_t()));
}

// A default Decimal is zero, so only the flag marks it as not a number.
Decimal Decimal::notANumber() {
  Decimal out;
  out.notANumber_ = true;
  return out;
}

Decimal Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) return notANumber();
  // The shortest scientific form that reads back the same: "-1.25e-07".
  std::string text(32, '\0');
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::scientific);
  text.resize(static_cast<size_t>(written.ptr - text.data()));
  // The mantissa ends at 'e' and the exponent follows it. Each character after the point lowers
  // the exponent by one: "-1.25e-07" gives digits "-125" and exponent -7 - 2 = -9, with the sign
  // kept inside the digit string.
  const size_t e = text.find('e');
  int64_t exponent = std::strtoll(text.c_str() + e + 1, nullptr, 10);
  std::string digits;
  for (size_t i = 0; i < e; ++i) {
    if (text[i] == '.') {
      exponent -= static_cast<int64_t>(e - i - 1);
    } else {
      digits += text[i];
    }
  }
  return Decimal(mpz_class(digits, 10), exponent);
}

// Reads the text in one pass. Digits are collected, and each digit after the point lowers the
// exponent, so "-12.50" becomes -1250e-2, normalised to -125e-1. A second point or any other
// character gives none.
std::optional<Decimal> Decimal::fromText(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string digits;
  int64_t exponent = 0;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
      if (point) --exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // A lone "-", "." or empty text has no digit and gives none.
  if (digits.empty()) return std::nullopt;
  if (negative) digits.insert(digits.begin(), '-');
  return Decimal(mpz_class(digits, 10), exponent);
}

int64_t Decimal::wholeDigits() const {
  if (isZero() || !isNumber()) return 0;
  return std::max<int64_t>(0, digitCount(coefficient_) + exponent_);
}

// The normal form has no trailing zeros, so 1200 (12e2) counts 2 significant digits.
int64_t Decimal::significantDigits() const { return isZero() ? 0 : digitCount(coefficient_); }

// Pads the digits with zeros for a positive exponent, or inserts the point that many places from
// the right, adding leading zeros when the digits are too few. For 5e-3 the three places need
// three zeros, giving "0005", and the point goes in at index 1: "0.005".
std::string Decimal::toText() const {
  if (!isNumber()) return "?";
  std::string digits = mpz_class(abs(coefficient_)).get_str();
  if (exponent_ >= 0) {
    if (!isZero()) digits.append(static_cast<size_t>(exponent_), '0');
  } else {
    const auto places = static_cast<size_t>(-exponent_);
    if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
    digits.insert(digits.size() - places, 1, '.');
  }
  return sgn(coefficient_) < 0 ? "-" + digits : digits;
}

double Decimal::toDouble() const {
  if (!isNumber()) return std::numeric_limits<double>::quiet_NaN();
  // strtod rounds correctly however many digits it reads.
  const std::string text = coefficient_.get_str() + "e" + std::to_string(exponent_);
  return std::strtod(text.c_str(), nullptr);
}

// A negative exponent is removed by dividing toward zero with mpz_tdiv_q, a positive one by
// multiplying, and the result is then held at the limits. With more places than digits the
// magnitude is below 1, so the result is 0.
int64_t Decimal::toInt64() const {
  if (!isNumber()) return 0;
  mpz_class whole = coefficient_;
  if (exponent_ < 0) {
    // Beyond 20 places nothing of a 64-bit number is left.
    if (-exponent_ > digitCount(coefficient_)) return 0;
    mpz_tdiv_q(whole.get_mpz_t(), whole.get_mpz_t(), powerOfTen(static_cast<uint64_t>(-exponent_)).get_mpz_t());
  } else if (exponent_ > 0) {
    // A nonzero coefficient times 10^20 or more is outside the 64-bit range, so the result
    // saturates by sign. A positive exponent implies a nonzero coefficient, because zero has
    // exponent 0.
    if (exponent_ > 19) return sgn(whole) < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    whole *= powerOfTen(static_cast<uint64_t>(exponent_));
  }
  static const mpz_class kMax(std::to_string(std::numeric_limits<int64_t>::max()), 10);
  static const mpz_class kMin(std::to_string(std::numeric_limits<int64_t>::min()), 10);
  // The bounds are checked as GMP integers, so strtoll only ever sees a value that fits.
  if (whole >= kMax) return std::numeric_limits<int64_t>::max();
  if (whole <= kMin) return std::numeric_limits<int64_t>::min();
  return std::strtoll(whole.get_str().c_str(), nullptr, 10);
}

// Drops count trailing digits from the coefficient, rounding halves away from zero, and raises the
// exponent by the same count. For 1234e-3 dropping 2, 1234/100 rounds to 12 at exponent -1, which
// is 1.2. When count equals the digit count the result can still round up: 5e-1 gives 1.
Decimal Decimal::droppingDigits(int64_t count) const {
  if (count <= 0 || !isNumber()) return *this;
  if (count > digitCount(coefficient_)) return Decimal(); // not even half of the last kept digit
  return Decimal(roundedQuotient(coefficient_, powerOfTen(static_cast<uint64_t>(count))),
                 exponent_ + count);
}

// The last kept place is 10^-places, so -places - exponent digits are dropped. 1.25 (125e-2) to 1
// place drops 1 digit: 125/10 rounds to 13, giving 1.3. A count of zero or less leaves the value
// unchanged.
Decimal Decimal::roundedToPlaces(int64_t places) const { return droppingDigits(-places - exponent_); }

// 0.012345 (12345e-6) to 3 significant digits drops 5 - 3 = 2 digits: 12345/100 rounds to 123 at
// exponent -4, which is 0.0123.
Decimal Decimal::roundedToSignificantDigits(int64_t digits) const {
  return droppingDigits(significantDigits() - digits);
}

// (c·10^e)^p = c^p·10^(e·p). Power 0 gives coefficient 1 and exponent 0 for every number, zero
// included.
Decimal Decimal::raisedTo(uint64_t power) const {
  if (!isNumber()) return *this;
  mpz_class coefficient;
  mpz_pow_ui(coefficient.get_mpz_t(), coefficient_.get_mpz_t(), power);
  return Decimal(std::move(coefficient), exponent_ * static_cast<int64_t>(power));
}

// Only one side is scaled, so the division stays in whole numbers. 1 / 3 at 2 places has shift 0 -
// 0 + 2 = 2, so the numerator becomes 100; 100/3 rounds to 33, and 33e-2 is 0.33.
Decimal Decimal::quotient(const Decimal &dividend, const Decimal &divisor, int64_t places) {
  if (!dividend.isNumber() || !divisor.isNumber() || divisor.isZero()) return notANumber();
  // dividend / divisor = (a / b) * 10^(ea - eb); the result is n * 10^-places.
  const int64_t shift = dividend.exponent_ - divisor.exponent_ + places;
  mpz_class numerator = dividend.coefficient_;
  mpz_class denominator = divisor.coefficient_;
  if (shift >= 0) {
    numerator *= powerOfTen(static_cast<uint64_t>(shift));
  } else {
    denominator *= powerOfTen(static_cast<uint64_t>(-shift));
  }
  return Decimal(roundedQuotient(numerator, denominator), -places);
}

// Negation keeps both the normal form and the not-a-number flag, so no normalise is needed.
Decimal Decimal::operator-() const {
  Decimal out = *this;
  out.coefficient_ = -out.coefficient_;
  return out;
}

// Both coefficients are put on the smaller exponent. 20 + 1.5 is 2e1 + 15e-1; 2·10^2 = 200, and
// 200 + 15 = 215 at e-1, which is 21.5. Swapping the arguments first ensures a has the larger
// exponent.
Decimal operator+(const Decimal &a, const Decimal &b) {
  if (!a.isNumber() || !b.isNumber()) return Decimal::notANumber();
  // Both on the smaller exponent.
  if (a.exponent_ < b.exponent_) return b + a;
  const mpz_class aligned = a.coefficient_ * powerOfTen(static_cast<uint64_t>(a.exponent_ - b.exponent_));
  return Decimal(aligned + b.coefficient_, b.exponent_);
}

Decimal operator*(const Decimal &a, const Decimal &b) {
  if (!a.isNumber() || !b.isNumber()) return Decimal::notANumber();
  // Coefficients multiply and exponents add; normalise strips the zeros of a product such as 5 × 2
  // = 10.
  return Decimal(a.coefficient_ * b.coefficient_, a.exponent_ + b.exponent_);
}

// The signs decide first, then the position of the leading digit: 123 (123e0) has 3 and 0.5 (5e-1)
// has 0. Only when both match are the coefficients aligned on a common exponent, so the power of
// ten used is never larger than the digit counts.
std::partial_ordering operator<=>(const Decimal &a, const Decimal &b) {
  if (!a.isNumber() || !b.isNumber()) return std::partial_ordering::unordered;
  if (a.sign() != b.sign()) return a.sign() <=> b.sign();
  if (a.isZero()) return std::partial_ordering::equivalent;
  // Same sign: the one with more digits before its last one is further from zero.
  const int64_t aMagnitude = digitCount(a.coefficient_) + a.exponent_;
  const int64_t bMagnitude = digitCount(b.coefficient_) + b.exponent_;
  if (aMagnitude != bMagnitude) {
    return a.sign() > 0 ? aMagnitude <=> bMagnitude : bMagnitude <=> aMagnitude;
  }
  // Equal magnitudes: the exponents differ by no more than the digit counts.
  const int64_t common = std::min(a.exponent_, b.exponent_);
  const mpz_class aligned_a = a.coefficient_ * powerOfTen(static_cast<uint64_t>(a.exponent_ - common));
  const mpz_class aligned_b = b.coefficient_ * powerOfTen(static_cast<uint64_t>(b.exponent_ - common));
  return cmp(aligned_a, aligned_b) <=> 0;
}

} // namespace fmhost
