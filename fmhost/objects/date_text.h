// Dates and times in text, in the US layout FileMaker uses for its default
// locale: "1/31/2024", "13:05:09", "1/31/2024 13:05:09". Times print on a
// 24-hour clock; reading also takes AM/PM and ISO dates ("2024-01-31").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "objects/date_time.h"

namespace fmhost {

std::string formatDate(const DateTime &value);
std::string formatTime(double secondsSinceMidnight);
std::string formatTimestamp(const DateTime &value);

std::optional<int32_t> parseDate(std::u16string_view text);   // day number
std::optional<double> parseTime(std::u16string_view text);    // seconds
std::optional<DateTime> parseTimestamp(std::u16string_view text);

} // namespace fmhost
