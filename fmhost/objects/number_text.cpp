/*
 * Turns text into a Decimal by keeping only the characters that can belong to a number and handing
 * the cleaned string to Decimal::fromText; formatting goes through Decimal::toText.
 */
#include "objects/number_text.h"

namespace fmhost {

std::optional<Decimal> parseLenientNumber(std::u16string_view text) {
  std::string digits;
  bool negative = false;
  bool seenDigit = false;
  bool seenPoint = false;
  for (char16_t unit : text) {
    if (unit >= u'0' && unit <= u'9') {
      digits += static_cast<char>(unit);
      seenDigit = true;
    } else if (unit == u'.' && !seenPoint) {
      digits += '.';
      seenPoint = true;
    } else if (unit == u'-' && !seenDigit) {
      negative = true;
    }
  }
  if (!seenDigit) return std::nullopt;
  if (negative) digits.insert(digits.begin(), '-');
  // The cleaned string has digits, at most one point and at most one leading minus, which fromText
  // accepts.
  return Decimal::fromText(digits);
}

std::string formatNumber(const Decimal &value) { return value.toText(); }

std::string formatNumber(double value) { return Decimal::fromDouble(value).toText(); }

} // namespace fmhost
