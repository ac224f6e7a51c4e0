#include "objects/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace fmhost {

std::optional<double> parseLenientNumber(std::u16string_view text) {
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
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) value = HUGE_VAL;
  (void)end;
  return negative ? -value : value;
}

std::string formatNumber(double value) {
  if (!std::isfinite(value)) return "?";
  if (value == 0) return "0"; // also for -0
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[400]; // fixed notation of the largest double needs 309 digits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "?";
  return std::string(buffer, result.ptr);
}

} // namespace fmhost
