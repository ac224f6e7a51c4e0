/*
 * Formats and parses the text forms of dates, times and timestamps. Each parser trims spaces and
 * tabs, converts the UTF-16 input to UTF-8, and splits it with numbersSeparatedBy, which rejects
 * any other character and any empty part. parseTimestamp splits at the first space and reuses
 * parseDate and parseTime. Formatting goes through civilFromDayNumber for the date, and through
 * formatNumber for fractions and for hour counts too large for seconds.
 */
#include "objects/date_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "objects/number_text.h"
#include "objects/utf.h"

namespace fmhost {

namespace {

// Only spaces and tabs are trimmed; an all-blank string becomes empty.
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Splits "12/31/2024" into its numbers; none when anything else is in it.
std::optional<std::vector<double>> numbersSeparatedBy(std::string_view text, char separator,
                                                      bool allowFraction) {
  std::vector<double> numbers;
  std::string current;
  auto flush = [&]() -> bool {
    // An empty part rejects the whole text, whether it comes from "1//2024", a leading or trailing
    // separator, or empty input.
    if (current.empty()) return false;
    numbers.push_back(std::strtod(current.c_str(), nullptr));
    current.clear();
    return true;
  };
  for (char c : text) {
    if (c == separator) {
      if (!flush()) return std::nullopt;
    } else if ((c >= '0' && c <= '9') || (allowFraction && c == '.')) {
      current += c;
    } else {
      return std::nullopt;
    }
  }
  if (!flush()) return std::nullopt;
  return numbers;
}

} // namespace

std::string formatDate(const DateTime &value) {
  const CivilDate date = civilFromDayNumber(value.dayNumber());
  char buffer[64];
  // Month and day are unpadded and the year is padded to four digits, so 5 March 987 prints as
  // "3/5/0987".
  std::snprintf(buffer, sizeof buffer, "%d/%d/%04lld", date.month, date.day,
                static_cast<long long>(date.year));
  return buffer;
}

std::string formatTime(double seconds) {
  if (!std::isfinite(seconds)) return "?";
  if (seconds < 0) return "-" + formatTime(-seconds); // a duration before midnight: -0:00:01
  const double whole = std::floor(seconds);
  if (std::fabs(whole) >= 9e18) {
    // Past 64-bit seconds a double holds no seconds any more: whole hours.
    return formatNumber(std::trunc(whole / 3600)) + ":00:00";
  }
  const auto total = static_cast<long long>(whole);
  char buffer[64];
  // Hours do not wrap at 24: 90061 seconds prints "25:01:01".
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60,
                total % 60);
  std::string out = buffer;
  if (seconds != whole) {
    const std::string fraction = formatNumber(seconds - whole); // "0.5"
    // Only the digits after the leading zero are appended, so 3725.5 seconds prints "1:02:05.5".
    if (fraction.size() > 1 && fraction[0] == '0') out += fraction.substr(1);
  }
  return out;
}

std::string formatTimestamp(const DateTime &value) {
  return formatDate(value) + " " + formatTime(value.secondsSinceMidnight());
}

std::optional<int32_t> parseDate(std::u16string_view text) {
  const std::string plain = trim(utf16ToUtf8(text));
  // The parts are digits only; any beyond the checks below reads as one too big.
  auto whole = [](double part) { return part < 1e9 ? static_cast<int64_t>(part) : int64_t{1'000'000'000}; };
  int64_t year, month, day;
  if (auto parts = numbersSeparatedBy(plain, '/', false); parts && parts->size() == 3) {
    // The slash form is month/day/year, and it is tried before the ISO year-month-day form.
    month = whole((*parts)[0]), day = whole((*parts)[1]), year = whole((*parts)[2]);
  } else if (auto iso = numbersSeparatedBy(plain, '-', false); iso && iso->size() == 3) {
    year = whole((*iso)[0]), month = whole((*iso)[1]), day = whole((*iso)[2]);
  } else {
    return std::nullopt;
  }
  // Day 31 passes here for every month; the round trip below catches the rest.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 4000) return std::nullopt;
  DateTime value;
  value.setDate(year, month, day);
  // 2/30/2024 lands on the day number of 3/1/2024, whose month differs, so it is rejected.
  if (civilFromDayNumber(value.dayNumber()).month != month) return std::nullopt; // 2/30
  return value.dayNumber();
}

std::optional<double> parseTime(std::u16string_view text) {
  std::string plain = trim(utf16ToUtf8(text));
  int meridiem = 0; // 1 AM, 2 PM
  if (plain.size() >= 2) {
    std::string tail = plain.substr(plain.size() - 2);
    for (char &c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == "AM" || tail == "PM") {
      meridiem = tail == "AM" ? 1 : 2;
      plain = trim(plain.substr(0, plain.size() - 2));
    }
  }
  const auto parts = numbersSeparatedBy(plain, ':', true);
  if (!parts || parts->size() < 2 || parts->size() > 3) return std::nullopt;
  double hours = (*parts)[0];
  const double minutes = (*parts)[1];
  const double seconds = parts->size() == 3 ? (*parts)[2] : 0;
  // Without AM/PM the hour has no upper bound, so "30:00" reads as 108000 seconds.
  if (minutes >= 60 || seconds >= 60) return std::nullopt;
  if (meridiem != 0) {
    if (hours < 1 || hours > 12) return std::nullopt;
    // 12 AM becomes hour 0 and 12 PM stays 12, so "12:30 AM" is 1800 seconds and "1:15 PM" is
    // 47700.
    if (hours == 12) hours = 0;
    if (meridiem == 2) hours += 12;
  }
  const double total = hours * 3600 + minutes * 60 + seconds;
  if (!std::isfinite(total)) return std::nullopt; // more digits than a double holds
  return total;
}

std::optional<DateTime> parseTimestamp(std::u16string_view text) {
  const std::string plain = trim(utf16ToUtf8(text));
  const auto space = plain.find(' ');
  // With no space, substr(0, npos) takes the whole text, so a bare date reads as midnight of that
  // day.
  const auto date = parseDate(utf8ToUtf16(plain.substr(0, space)));
  if (!date) return std::nullopt;
  DateTime value;
  value.setDayNumber(*date);
  if (space != std::string::npos) {
    const auto time = parseTime(utf8ToUtf16(plain.substr(space + 1)));
    if (!time) return std::nullopt;
    value.setTime(*time);
  }
  return value;
}

} // namespace fmhost
